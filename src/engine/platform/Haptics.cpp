/*
 * Holds the process's one haptics service in a function-local static, built on first use, which
 * Current reads and Install replaces.
 */
#include "engine/platform/Haptics.h"

namespace Engine {

namespace {

std::unique_ptr<Haptics>& Slot() {
    static std::unique_ptr<Haptics> current = std::make_unique<DesktopHaptics>();
    return current;
}

}  // namespace

const char* HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
    }
    return "Unknown";
}

Haptics& Haptics::Current() { return *Slot(); }

Haptics& Haptics::Install(std::unique_ptr<Haptics> haptics) {
    // The old service is destroyed here, so references to it must not be kept.
    Slot() = haptics ? std::move(haptics) : std::make_unique<DesktopHaptics>();
    return *Slot();
}

}  // namespace Engine
