/*
 * Gives game views optional sound and haptic calls and keeps a record of their button listeners.
 * AddButton stores the id that RemoveButton later needs to detach the listener.
 */
#include "framework/ui/ViewBase.h"

namespace Game {

void ViewBase::PlaySound(const std::string& key) {
    if (SoundPlayer) SoundPlayer(key, 0, 1);
}

void ViewBase::Haptic(int type) {
    if (HapticPlayer) HapticPlayer(type);
}

void ViewBase::AddButton(Engine::Button* button, const ButtonCallback& callback) {
    if (!button || !callback) return;
    const int id = button->AddListener([callback] { callback(); });
    _buttons.push_back({Engine::Ref<Engine::Button>(button), callback, id});
}

void ViewBase::RemoveButton(Engine::Button* button, const ButtonCallback& callback) {
    // Walks from the newest entry back, so adding a callback twice takes two removals.
    for (size_t i = _buttons.size(); i-- > 0;) {
        ButtonBinding& b = _buttons[i];
        if (b.button.Get() != button || !(b.callback == callback)) continue;
        if (button) button->RemoveListener(b.id);
        _buttons.erase(_buttons.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace Game
