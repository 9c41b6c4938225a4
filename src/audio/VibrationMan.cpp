/*
 * Keeps the vibration switch in memory and in the stored settings, and turns each pulse asked for
 * while it is on into a request to the current haptics service. Views reach it through
 * ViewBase::HapticPlayer, which Init and the setter install and Shutdown clears.
 */
#include "audio/VibrationMan.h"

#include "engine/core/Node.h"
#include "engine/core/Settings.h"
#include "framework/ui/ViewBase.h"

namespace Game {

void VibrationMan::Init() {
    Engine::Settings& settings = Engine::Settings::Instance();
    // A stored value other than 1 reads as off.
    if (!settings.HasKey(K_VIBRATION_ENABLE_FLAG)) SetVibrationEnabled(true);
    else _enableVibration = settings.GetInt(K_VIBRATION_ENABLE_FLAG, 0) == 1;
    ConnectViews();
}

// The stored switch is left alone, so the next Init reads the player's choice back.
void VibrationMan::Shutdown() {
    _enableVibration = true;
    ViewBase::HapticPlayer = nullptr;
}

void VibrationMan::SetVibrationEnabled(bool value) {
    _enableVibration = value;
    Engine::Settings& settings = Engine::Settings::Instance();
    settings.SetInt(K_VIBRATION_ENABLE_FLAG, value ? 1 : 0);
    settings.SaveSoon();
    // The start-up sequence switches vibration on without calling Init; views pulse from then on.
    ConnectViews();
}

void VibrationMan::Haptic(Engine::HapticType type, bool defaultToRegularVibrate, bool allowControllerRumble,
                          Engine::Node* host, int controllerId) {
    if (!_enableVibration) return;
    Engine::HapticRequest request;
    request.type = type;
    request.defaultToRegularVibrate = defaultToRegularVibrate;
    request.allowControllerRumble = allowControllerRumble;
    request.host = Engine::Ref<Engine::Node>(host);
    request.controllerId = controllerId;
    Engine::Haptics::Current().Pulse(request);
}

void VibrationMan::ConnectViews() {
    // The hook carries only the type, so the other arguments take Haptic's defaults; it stays
    // installed while vibration is off.
    ViewBase::HapticPlayer = [](int type) { VibrationMan::Instance().Haptic(static_cast<Engine::HapticType>(type)); };
}

}  // namespace Game
