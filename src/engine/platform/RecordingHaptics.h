#pragma once

#include <vector>

#include "engine/platform/Haptics.h"

namespace Engine {

// Drives no motor and remembers every pulse, oldest first, so tests and headless runs can tell
// which pulses the game asked for.
class RecordingHaptics final : public Haptics {
public:
    const char* Name() const override { return "recording"; }
    void Pulse(const HapticRequest& request) override { _requests.push_back(request); }

    const std::vector<HapticRequest>& Requests() const { return _requests; }
    void Clear() { _requests.clear(); }

private:
    std::vector<HapticRequest> _requests;
};

}  // namespace Engine
