#pragma once

#include "engine/platform/Haptics.h"
#include "framework/core/GSingleton.h"

namespace Engine {
class Node;
}

namespace Game {

// Forwards haptic pulses to the platform's haptics service while vibration is on. The switch is
// kept in the stored settings.
class VibrationMan : public GKIT::GSingleton<VibrationMan> {
public:
    static constexpr const char* K_VIBRATION_ENABLE_FLAG = "vibration_enable_flag";

    // Reads the switch (storing 1 when it was never stored) and lets views pulse through it.
    void Init();
    // Back to the state before Init (a new run, a test).
    void Shutdown();

    bool VibrationEnabled() const { return _enableVibration; }
    // Sets and stores the switch.
    void SetVibrationEnabled(bool value);

    // A pulse of that kind while vibration is on, the other arguments passed on unchanged;
    // nothing while it is off.
    void Haptic(Engine::HapticType type, bool defaultToRegularVibrate = false, bool allowControllerRumble = false,
                Engine::Node* host = nullptr, int controllerId = -1);

private:
    friend class GKIT::GSingleton<VibrationMan>;
    VibrationMan() = default;
    void ConnectViews();

    bool _enableVibration = true;
};

}  // namespace Game
