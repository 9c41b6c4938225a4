/*
 * Holds the one audio device that is current and opens a default one. Current and Install share
 * the slot behind Slot() and fill it with the null device when there is nothing else, so callers
 * get a device even before any is installed. OpenDefault only returns a device; it becomes current
 * once passed to Install.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/OpenALDevice.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

std::unique_ptr<AudioDevice>& Slot() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}
uint64_t g_generation = 1;

}  // namespace

float ClampPitch(float pitch) {
    // OpenAL refuses a pitch of 0 or below; a very slow sound is the closest honest reading.
    if (!std::isfinite(pitch)) return 1;
    // A pitch of 0 becomes 0.01, and 250 becomes 100.
    return std::clamp(pitch, 0.01f, 100.0f);
}

float ClampVolume(float volume) {
    if (!std::isfinite(volume)) return 1;
    return std::clamp(volume, 0.0f, 1.0f);
}

AudioDevice& AudioDevice::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<NullAudioDevice>();
    return *slot;
}

AudioDevice& AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    if (!device) device = std::make_unique<NullAudioDevice>();
    // Counted up before the assignment below destroys the old device. References obtained from
    // Current() earlier end with that device.
    ++g_generation;
    Slot() = std::move(device);
    return *Slot();
}

uint64_t AudioDevice::Generation() { return g_generation; }

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(const std::string& outputName) {
    std::string error;
    if (auto device = OpenALDevice::Open(outputName, &error)) {
        Log::Info(std::string("Audio: OpenAL on \"") + device->OutputName() + "\"");
        return device;
    }
    Log::Warning("Audio: no audio device (" + error + "); playing silently on the null device");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace Engine
