#pragma once

namespace Engine {

// Makes "AudioSource" and "AudioListener" known to templates by name. Safe to call more than once.
void RegisterAudioComponents();

}  // namespace Engine
