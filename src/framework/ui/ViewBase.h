#pragma once

#include <functional>
#include <string>

#include "framework/res/ToolsMan.h"
#include "framework/ui/UIContainerBase.h"

namespace Game {

// The base of every game view: a container with shortcuts to the managers. The shortcuts to
// managers that are not built yet (players, UI, sound, vibration, red packets, timers, vendor,
// tasks) are added here as those managers land.
class ViewBase : public GKIT::UI::UIContainerBase {
public:
    static GKIT::ToolsMan& Tools() { return GKIT::ToolsMan::Instance(); }

    // Sound and haptics reach their managers through these until those managers land and
    // take them over. Unset, nothing plays.
    static inline std::function<void(const std::string& key, float delay, float pitch)> SoundPlayer;
    static inline std::function<void(int type)> HapticPlayer;

    // Plays the sound at once with normal pitch.
    void PlaySound(const std::string& key) {
        if (SoundPlayer) SoundPlayer(key, 0, 1);
    }
    void Haptic(int type) {
        if (HapticPlayer) HapticPlayer(type);
    }

    // A button's click listener: any button type whose click event offers AddListener and
    // RemoveListener taking a std::function<void()>.
    template <class TButton>
    void AddButton(TButton* button, std::function<void()> callback) {
        if (button && callback) button->OnClick().AddListener(std::move(callback));
    }
    template <class TButton, class TListener>
    void RemoveButton(TButton* button, const TListener& callback) {
        if (button) button->OnClick().RemoveListener(callback);
    }
};

}  // namespace Game
