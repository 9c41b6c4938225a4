#include "audio/SoundMan.h"


#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "framework/res/ResMan.h"
#include "framework/ui/ViewBase.h"

namespace Game {

namespace {

// Removes an effect's source once its sound is over: the delay in scaled time (the same clock the
// source's delayed start waits on), then the clip's playing time in real time, since a started
// sound plays in real time whatever the time scale. Should the device still report it playing
// (rounding, a slow device), the source waits for it to end rather than cut it.
Engine::Routine RemoveWhenDone(Engine::Ref<Engine::AudioSource> source, double delay, double playSeconds) {
    if (delay > 0) co_await Engine::WaitForSeconds(delay);
    co_await Engine::WaitForSecondsRealtime(playSeconds);
    Engine::WaitUntil ended([source] {
        Engine::AudioSource* s = source.Get();
        return !s || !s->IsPlaying();
    });
    co_await ended;
    if (Engine::AudioSource* s = source.Get()) s->Destroy();
}

}  // namespace

void SoundMan::Init() {
    if (!_gameObject) {
        Engine::Scene* scene = Engine::Scene::Current();
        if (!scene) {
            Engine::Log::Error("SoundMan.Init: there is no scene to put the \"Sound\" node in");
            return;
        }
        Engine::Node* node = Engine::Node::Create(kNodeName);
        scene->DontDestroyOnLoad(node);
        _gameObject = Engine::Ref<Engine::Node>(node);
        _musicSource = Engine::Ref<Engine::AudioSource>(node->AddComponent<Engine::AudioSource>());
        _listener = Engine::Ref<Engine::AudioListener>(node->AddComponent<Engine::AudioListener>());
    }
    LoadSounds(_preloadSounds);

    if (!Engine::Settings::Instance().HasKey(K_SOUND_ENABLE_FLAG)) SetSoundEnabled(true);
    else _enableSound = ReadFlag(K_SOUND_ENABLE_FLAG);
    if (!Engine::Settings::Instance().HasKey(K_MUSIC_ENABLE_FLAG)) SetMusicEnabled(true);
    else _enableMusic = ReadFlag(K_MUSIC_ENABLE_FLAG);

    ViewBase::SoundPlayer = [](const std::string& key, float delay, float pitch) {
        SoundMan::Instance().Play(key, delay, pitch);
    };
}

void SoundMan::Shutdown() {
    if (Engine::Node* node = _gameObject.Get()) node->Destroy();
    _gameObject.Reset();
    _musicSource.Reset();
    _listener.Reset();
    _soundLib.clear();
    _musicLib.clear();
    _enableSound = true;
    _enableMusic = true;
    ViewBase::SoundPlayer = nullptr;
}

bool SoundMan::Initialized() const { return static_cast<bool>(_gameObject); }

void SoundMan::Play(const std::string& key, float delay, float pitch) {
    if (!_enableSound) return;
    Engine::Node* node = _gameObject.Get();
    if (!node || node->IsDestroying()) {
        Engine::Log::Warning("SoundMan.Play before Init: \"" + key + "\" not played");
        return;
    }
    ClipPtr clip = GetSound(key);
    if (!clip) return;

    auto* source = node->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    source->SetPitch(pitch);
    if (delay > 0) source->PlayDelayed(delay);
    else source->Play();

    // A slower effect lasts longer, so its source waits longer.
    const double playSeconds = Engine::AudioDecoder::Length(clip) / Engine::ClampPitch(pitch);
    Engine::StartRoutine(node, RemoveWhenDone(Engine::Ref<Engine::AudioSource>(source), delay, playSeconds));
}

void SoundMan::PlayMusic(const std::string& key, float delay) {
    if (!_enableMusic) return;
    Engine::AudioSource* music = _musicSource.Get();
    if (!music) {
        Engine::Log::Warning("SoundMan.PlayMusic before Init: \"" + key + "\" not played");
        return;
    }
    ClipPtr clip = GetMusic(key);
    // A missing track leaves whatever plays alone; the miss was logged when it was looked up.
    if (!clip) return;
    if (music->IsPlaying() && music->Clip() && music->Clip()->Name() == clip->Name()) return;

    music->SetClip(clip);
    music->SetLoop(true);
    music->SetVolume(kMusicVolume);
    if (delay > 0) music->PlayDelayed(delay);
    else music->Play();
}

void SoundMan::StopMusic() {
    if (Engine::AudioSource* music = _musicSource.Get()) music->Stop();
}

void SoundMan::SetSoundEnabled(bool value) {
    _enableSound = value;
    StoreFlag(K_SOUND_ENABLE_FLAG, value);
}

void SoundMan::SetMusicEnabled(bool value) {
    _enableMusic = value;
    StoreFlag(K_MUSIC_ENABLE_FLAG, value);
    Engine::AudioSource* music = _musicSource.Get();
    if (!music || music->IsPlaying() == value) return;
    if (value) music->Resume();
    else music->Pause();
}

SoundMan::ClipPtr SoundMan::GetSound(const std::string& key) { return Cached(_soundLib, key); }

SoundMan::ClipPtr SoundMan::GetMusic(const std::string& key) { return Cached(_musicLib, key); }

SoundMan::ClipPtr SoundMan::LoadClip(const std::string& address) {
    ClipPtr clip = GKIT::ResMan::AddressLoad<Engine::AudioClip>(address);
    if (!clip) Engine::Log::Warning("SoundMan: no sound clip \"" + address + "\"");
    return clip;
}

void SoundMan::LoadSound(const std::string& key) { GetSound(key); }

void SoundMan::LoadSounds(const std::vector<std::string>& keys) {
    for (const auto& key : keys) LoadSound(key);
}

void SoundMan::LoadMusic(const std::string& key) { GetMusic(key); }

void SoundMan::LoadMusics(const std::vector<std::string>& keys) {
    for (const auto& key : keys) LoadMusic(key);
}

SoundMan::ClipPtr SoundMan::Cached(ClipLib& lib, const std::string& key) {
    if (lib.empty()) lib.reserve(kLibCapacity);
    auto it = lib.find(key);
    if (it != lib.end()) return it->second;
    ClipPtr clip = LoadClip(key);
    lib.emplace(key, clip);
    return clip;
}

bool SoundMan::ReadFlag(const char* key) { return Engine::Settings::Instance().GetInt(key, 0) == 1; }

void SoundMan::StoreFlag(const char* key, bool value) {
    Engine::Settings& settings = Engine::Settings::Instance();
    settings.SetInt(key, value ? 1 : 0);
    // A switch the player flips is on disk by the end of the frame, even if the game is killed later.
    settings.SaveSoon();
}

}  // namespace Game
