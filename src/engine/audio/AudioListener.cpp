/*
 * Passes a volume on to the current device only while its listener is active and enabled;
 * disabling it restores full volume.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"

namespace Engine {

void AudioListener::SetVolume(float volume) {
    _volume = ClampVolume(volume);
    if (IsActiveAndEnabled()) AudioDevice::Current().SetMasterVolume(_volume);
}

void AudioListener::OnEnable() { AudioDevice::Current().SetMasterVolume(_volume); }

void AudioListener::OnDisable() { AudioDevice::Current().SetMasterVolume(1); }

}  // namespace Engine
