#pragma once

#include <memory>

#include "engine/core/Object.h"

namespace Engine {

class Node;

// Kinds of haptic pulse, numbered the way the game passes them.
enum class HapticType : int { LightImpact = 3, MediumImpact = 4, HeavyImpact = 5 };

const char* HapticTypeName(HapticType type);

// One pulse asked of the haptics service. The extra arguments are carried through unchanged for
// services that use them: a plain vibration when the device has no impact pulses, a rumble of a
// game controller, a node to run the service's routines on, and a controller number (-1: none).
struct HapticRequest {
    HapticType type = HapticType::LightImpact;
    bool defaultToRegularVibrate = false;
    bool allowControllerRumble = false;
    Ref<Node> host;
    int controllerId = -1;
};

// The platform's haptics service. Desktops have no motor to drive, so their service does nothing;
// tests install a recording one.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual const char* Name() const = 0;
    virtual void Pulse(const HapticRequest& request) = 0;

    // The service pulses go to; the desktop one until another is installed.
    static Haptics& Current();
    // Replaces the current service; null puts the desktop one back.
    static Haptics& Install(std::unique_ptr<Haptics> haptics);
};

// The desktop service: a pulse has nowhere to go.
class DesktopHaptics final : public Haptics {
public:
    const char* Name() const override { return "desktop"; }
    void Pulse(const HapticRequest&) override {}
};

}  // namespace Engine
