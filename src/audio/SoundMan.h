#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/SFXPath.h"
#include "engine/core/Object.h"
#include "framework/core/GSingleton.h"

namespace Engine {
class AudioClip;
class AudioListener;
class AudioSource;
class Node;
}  // namespace Engine

namespace Game {

// One looping music track and any number of overlapping one-shot effects, each effect on its own
// short-lived audio source on the "Sound" node. Clips come from the "sounds" label and are cached
// by key, misses included. Music and effects have separate switches kept in the stored settings.
class SoundMan : public GKIT::GSingleton<SoundMan> {
public:
    using SFX = SFXPath;
    using ClipPtr = std::shared_ptr<const Engine::AudioClip>;

    static constexpr const char* K_SOUND_ENABLE_FLAG = "sound_enable_flag";
    static constexpr const char* K_MUSIC_ENABLE_FLAG = "music_enable_flag";
    static constexpr const char* kNodeName = "Sound";
    static constexpr float kMusicVolume = 0.6f;
    static constexpr size_t kLibCapacity = 20;

    // Makes the "Sound" node (kept across scene changes) with the music source and the listener,
    // reads both switches (storing 1 for a switch never stored), and lets views play through it.
    // Called again while the node lives, it only rereads the switches.
    void Init();
    // Back to the state before Init (a new run, a test): the node, the caches and the view hook go.
    void Shutdown();
    bool Initialized() const;

    // Plays the effect once, `delay` scaled seconds from now; nothing while effects are off or
    // when there is no such clip.
    void Play(const std::string& key, float delay = 0, float pitch = 1);
    // Loops the track at the music volume. The track already playing is not restarted.
    void PlayMusic(const std::string& key, float delay = 0);
    void StopMusic();

    bool SoundEnabled() const { return _enableSound; }
    // Stores the switch; effects already playing finish.
    void SetSoundEnabled(bool value);
    bool MusicEnabled() const { return _enableMusic; }
    // Stores the switch and pauses or resumes the music where it is.
    void SetMusicEnabled(bool value);

    // The cached clip, loaded and cached (a miss as none) on the first request.
    ClipPtr GetSound(const std::string& key);
    ClipPtr GetMusic(const std::string& key);
    static ClipPtr LoadClip(const std::string& address);
    // Cache clips ahead of use; keys already cached are skipped.
    void LoadSound(const std::string& key);
    void LoadSounds(const std::vector<std::string>& keys);
    void LoadMusic(const std::string& key);
    void LoadMusics(const std::vector<std::string>& keys);

    static std::string GetBGMKey(const std::string& name) { return "sounds/" + name; }

    Engine::Node* GameObject() const { return _gameObject.Get(); }
    Engine::AudioSource* MusicSource() const { return _musicSource.Get(); }
    Engine::AudioListener* Listener() const { return _listener.Get(); }

private:
    friend class GKIT::GSingleton<SoundMan>;
    SoundMan() = default;

    using ClipLib = std::unordered_map<std::string, ClipPtr>;
    static ClipPtr Cached(ClipLib& lib, const std::string& key);
    static bool ReadFlag(const char* key);
    static void StoreFlag(const char* key, bool value);

    // The effects preloaded by Init: none, every clip loads on first use.
    static inline const std::vector<std::string> _preloadSounds = {};

    ClipLib _soundLib;
    ClipLib _musicLib;
    bool _enableSound = true;
    bool _enableMusic = true;
    Engine::Ref<Engine::Node> _gameObject;
    Engine::Ref<Engine::AudioSource> _musicSource;
    Engine::Ref<Engine::AudioListener> _listener;
};

}  // namespace Game
