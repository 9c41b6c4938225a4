#pragma once

#include "engine/core/Component.h"

namespace Engine {

// The ears of the scene. Its volume scales every source; while no listener is enabled the device
// plays at full volume, so a scene without one is not silent by accident.
class AudioListener final : public Component {
public:
    AudioListener() { SetFrameCalls(false, false); }

    float Volume() const { return _volume; }
    void SetVolume(float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _volume = 1;
};

}  // namespace Engine
