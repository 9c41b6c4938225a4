#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "framework/core/Delegate.h"
#include "framework/res/ToolsMan.h"
#include "framework/ui/UIContainerBase.h"

namespace Game {

// The base of every game view: a container with shortcuts to the managers. The shortcuts to
// managers that are not built yet (players, UI, sound, vibration, red packets, timers, vendor,
// tasks) are added here as those managers land.
class ViewBase : public GKIT::UI::UIContainerBase {
public:
    using ButtonCallback = GKIT::Delegate<>;

    static GKIT::ToolsMan& Tools() { return GKIT::ToolsMan::Instance(); }

    // Sound and haptics go through these until their managers land and set them. Unset, nothing
    // plays.
    static inline std::function<void(const std::string& key, float delay, float pitch)> SoundPlayer;
    static inline std::function<void(int type)> HapticPlayer;

    // Plays the sound at once with normal pitch.
    void PlaySound(const std::string& key);
    void Haptic(int type);

    // A click listener on a button; RemoveButton removes the last one equal to `callback`.
    void AddButton(Engine::Button* button, const ButtonCallback& callback);
    void RemoveButton(Engine::Button* button, const ButtonCallback& callback);

private:
    struct ButtonBinding {
        Engine::Ref<Engine::Button> button;
        ButtonCallback callback;
        int id;
    };
    std::vector<ButtonBinding> _buttons;
};

}  // namespace Game
