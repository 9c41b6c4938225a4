#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace Game {

// The SDK layer's lifecycle relay on the scene object "VantaSDK": it passes creation, frames,
// pause, focus and quit on to whoever set the callbacks.
class SDKObject : public Engine::Component {
public:
    std::function<void()> OnAwake;
    std::function<void()> OnUpdate;
    std::function<void(bool paused)> OnPause;
    std::function<void()> OnQuit;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _pauseId = 0;
    int _focusId = 0;
    int _quitId = 0;
};

}  // namespace Game
