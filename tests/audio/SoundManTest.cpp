/*
 * Drives SoundMan against a null audio device that records what was played, with its volume,
 * pitch, loop flag and start time. The fixture shuts the manager down before each test, so a test
 * calls Init itself, after writing any stored switch that Init should read. Time passes only
 * through runtime frames, which lets the tests place a check just before or just after a sound
 * ends. Music runs on one lasting source, while each effect gets a source of its own that is
 * removed when the effect is over.
 */
#include <cmath>

#include "AudioFixture.h"
#include "engine/core/Scene.h"
#include "framework/ui/ViewBase.h"

using Game::SFXPath;
using Game::SoundMan;

namespace {

class SoundManTest : public AudioFixture {};

// Computed during static initialisation, before any fixture exists, so GetBGMKey has to work
// without an initialised manager.
const std::string kBgm = SoundMan::GetBGMKey("bgm_1");

}  // namespace

TEST_F(SoundManTest, FirstStartStoresBothSwitchesOnAndPlaysMusicAndEffects) {
    auto& settings = Engine::Settings::Instance();
    // Guards the checks below: with a switch already stored, the values of 1 would not show that
    // Init wrote them.
    ASSERT_FALSE(settings.HasKey(SoundMan::K_SOUND_ENABLE_FLAG));
    Sound().Init();
    EXPECT_TRUE(Sound().SoundEnabled());
    EXPECT_TRUE(Sound().MusicEnabled());
    ReopenSettings();  // stored on disk, not only in memory
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_SOUND_ENABLE_FLAG, -1), 1);
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_MUSIC_ENABLE_FLAG, -1), 1);

    Engine::Node* node = Sound().GameObject();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), "Sound");
    EXPECT_NE(Sound().Listener(), nullptr);

    Sound().PlayMusic(kBgm);
    Sound().Play(SFXPath::Fire);
    const auto music = device->RecordsOf("bgm_1");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_FLOAT_EQ(music[0].volume, SoundMan::kMusicVolume);
    const auto fire = device->RecordsOf("sfx_fire");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_FALSE(fire[0].loop);
    EXPECT_FLOAT_EQ(fire[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(fire[0].volume, 1.0f);
}

TEST_F(SoundManTest, StoredSwitchesAreOnOnlyWhenOne) {
    struct Case {
        int sound, music;
        bool soundOn, musicOn;
    } cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}, {2, -1, false, false}};
    // The pair 2/-1 shows that the test is for exactly 1, not for any value other than zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + "/" + std::to_string(c.music));
        // Init reads the switches, so the manager must be down before the next pair is stored. The
        // records are cleared because one device serves all the cases.
        Sound().Shutdown();
        runtime.Frame(frame);
        device->ClearRecords();
        Engine::Settings::Instance().SetInt(SoundMan::K_SOUND_ENABLE_FLAG, c.sound);
        Engine::Settings::Instance().SetInt(SoundMan::K_MUSIC_ENABLE_FLAG, c.music);
        Sound().Init();
        EXPECT_EQ(Sound().SoundEnabled(), c.soundOn);
        EXPECT_EQ(Sound().MusicEnabled(), c.musicOn);
        // Init leaves a stored value as it is.
        EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_SOUND_ENABLE_FLAG), c.sound);
        Sound().Play(SFXPath::Merge);
        Sound().PlayMusic(kBgm);
        EXPECT_EQ(device->RecordsOf("sfx_merge").size(), c.soundOn ? 1u : 0u);
        EXPECT_EQ(device->RecordsOf("bgm_1").size(), c.musicOn ? 1u : 0u);
    }
}

TEST_F(SoundManTest, WithMusicOffALevelPlaysNoneAndSwitchingOnStartsTheTrackFromTheBeginning) {
    Engine::Settings::Instance().SetInt(SoundMan::K_MUSIC_ENABLE_FLAG, 0);
    Sound().Init();
    Sound().PlayMusic(kBgm);  // a level loads
    runtime.RunFor(0.5);
    EXPECT_TRUE(device->RecordsOf("bgm_1").empty());

    // The settings popup: the switch, then the track.
    Sound().SetMusicEnabled(true);
    // A track asked for while music was off is not remembered. The switch alone starts nothing
    // here, and the caller has to ask for the track again.
    EXPECT_TRUE(device->RecordsOf("bgm_1").empty());
    // No frame runs between this reading and PlayMusic, so the two times must be equal to the last
    // digit: the track starts at once, with no fade or delay before it.
    const double now = Engine::Time::UnscaledTime();
    Sound().PlayMusic(kBgm);
    const auto music = device->RecordsOf("bgm_1");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_DOUBLE_EQ(music[0].startTime, now);
    ReopenSettings();
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_MUSIC_ENABLE_FLAG), 1);
}

TEST_F(SoundManTest, TheTrackAlreadyPlayingIsNotRestartedButAnotherReplacesIt) {
    Sound().Init();
    Sound().PlayMusic(kBgm);
    // After 3.0 s a clip of 2.0 s without looping would have ended, and the request below would
    // then have a reason to start it again.
    runtime.RunFor(3.0);  // past the clip's length: a loop still plays
    Sound().PlayMusic(kBgm);
    ASSERT_EQ(device->RecordsOf("bgm_1").size(), 1u);
    EXPECT_FALSE(device->RecordsOf("bgm_1")[0].Finished());

    Sound().PlayMusic(SoundMan::GetBGMKey("bgm_2"));
    // Changing the track cuts the old voice off, which the device marks as stoppedEarly. A looping
    // voice would not end by itself.
    EXPECT_TRUE(device->RecordsOf("bgm_1")[0].stoppedEarly);
    EXPECT_EQ(device->RecordsOf("bgm_2").size(), 1u);

    // A stopped track starts again when asked.
    Sound().StopMusic();
    // Same key as the track played last, yet a second record appears: the request is ignored only
    // while that track is playing, not because it was the last one asked for.
    Sound().PlayMusic(SoundMan::GetBGMKey("bgm_2"));
    EXPECT_EQ(device->RecordsOf("bgm_2").size(), 2u);
}

TEST_F(SoundManTest, MusicSwitchPausesAndResumesTheTrackWhereItIs) {
    Sound().Init();
    Sound().PlayMusic(kBgm);
    runtime.RunFor(0.5);
    Sound().SetMusicEnabled(false);
    EXPECT_TRUE(Sound().MusicSource()->IsPaused());
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_MUSIC_ENABLE_FLAG, -1), 0);
    // Asking for the paused track again must neither open a new voice nor drop the paused one. The
    // single record checked at the end covers both.
    Sound().PlayMusic(kBgm);  // the next level while music is off
    runtime.RunFor(0.5);
    Sound().SetMusicEnabled(true);
    EXPECT_TRUE(Sound().MusicSource()->IsPlaying());
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_MUSIC_ENABLE_FLAG, -1), 1);
    const auto music = device->RecordsOf("bgm_1");
    ASSERT_EQ(music.size(), 1u);  // resumed, not started again
    EXPECT_FALSE(music[0].Finished());
}

TEST_F(SoundManTest, EffectsPlayWithTheirPitchAndOverlap) {
    Sound().Init();
    // A chain of four merges with the combo numbers 1 to 4.
    for (int combo = 1; combo <= 4; ++combo) Sound().Play(SFXPath::Merge, 0, 0.9f + 0.1f * static_cast<float>(combo));
    const auto merges = device->RecordsOf("sfx_merge");
    ASSERT_EQ(merges.size(), 4u);
    // From 0.9 + 0.1 * combo: combo 1 gives 1.0 and combo 4 gives 1.3.
    const float pitches[] = {1.0f, 1.1f, 1.2f, 1.3f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(merges[i].pitch, pitches[i]);
        EXPECT_FLOAT_EQ(merges[i].volume, 1.0f);
        EXPECT_FALSE(merges[i].loop);
    }
    // No frame has run since the four calls, so all four sources are still there. Separate sources
    // let every merge keep its own pitch while they overlap.
    EXPECT_EQ(EffectSources(), 4u);
    EXPECT_EQ(device->LiveVoices(), 4u);
    // The lowest pitch, 1.0, sounds longest, for 0.5 s; at 1.3 the clip is over after about 0.38
    // s. By 0.6 s every voice has ended by itself and its source is gone.
    runtime.RunFor(kEffectSeconds + 0.1);
    for (const auto& r : device->RecordsOf("sfx_merge")) EXPECT_FALSE(r.stoppedEarly);
    EXPECT_EQ(EffectSources(), 0u);
}

TEST_F(SoundManTest, ViewsPlayThroughTheManagerAtNormalPitch) {
    Sound().Init();
    // The view callback is set after Init and empty again after Shutdown, so views must test it
    // before they call it.
    ASSERT_TRUE(Game::ViewBase::SoundPlayer);
    Game::ViewBase::SoundPlayer(SFXPath::Fire, 0, 1);
    ASSERT_EQ(device->RecordsOf("sfx_fire").size(), 1u);
    EXPECT_FLOAT_EQ(device->RecordsOf("sfx_fire")[0].pitch, 1.0f);
    Sound().Shutdown();
    EXPECT_FALSE(Game::ViewBase::SoundPlayer);
}

TEST_F(SoundManTest, ADelayedEffectRemovesItsSourceAfterDelayAndLength) {
    Sound().Init();
    const double asked = Engine::Time::UnscaledTime();
    Sound().Play(SFXPath::Merge, 0.25f, 1);
    runtime.RunFor(0.2);
    EXPECT_TRUE(device->RecordsOf("sfx_merge").empty());
    // The source should last 0.25 s of delay plus 0.5 s of clip, 0.75 s in all. With 0.2 s already
    // run, this stops two frames short of the end, and the three frames below go past it.
    runtime.RunFor(0.75 - 0.2 - 2 * frame);
    EXPECT_EQ(EffectSources(), 1u);
    runtime.RunFor(3 * frame);
    EXPECT_EQ(EffectSources(), 0u);
    const auto records = device->RecordsOf("sfx_merge");
    ASSERT_EQ(records.size(), 1u);
    // A delayed sound can start only when a frame runs, so it may be up to one frame late. The
    // extra 1e-6 absorbs rounding.
    EXPECT_NEAR(records[0].startTime - asked, 0.25, frame + 1e-6);
    EXPECT_FALSE(records[0].stoppedEarly);
}

TEST_F(SoundManTest, AnEffectIsNotCutShortBySlowPitchOrAStoppedClock) {
    Sound().Init();
    Sound().Play(SFXPath::Merge, 0, 0.5f);  // sounds for twice the clip's length
    Engine::Time::SetTimeScale(0);          // a paused game: the sound goes on in real time
    Sound().Play(SFXPath::Fire, 0, 1);
    // The NaN must not reach the source's lifetime either: this source has to be gone at the first
    // count below, like the one for Fire.
    Sound().Play(SFXPath::GetPath("sfx_combo_bingo"), 0, std::nanf(""));  // played at normal pitch
    // At 0.6 s the two effects at normal pitch, 0.5 s long, are over. The merge at pitch 0.5 lasts
    // 0.5 / 0.5 = 1.0 s, so its source is the one left, and it is gone at 1.1 s.
    runtime.RunFor(kEffectSeconds + 0.1);
    EXPECT_EQ(EffectSources(), 1u);
    runtime.RunFor(kEffectSeconds);
    EXPECT_EQ(EffectSources(), 0u);
    EXPECT_FALSE(device->RecordsOf("sfx_merge")[0].stoppedEarly);
    EXPECT_FALSE(device->RecordsOf("sfx_fire")[0].stoppedEarly);
}

TEST_F(SoundManTest, SwitchingEffectsOffLetsPlayingOnesFinishAndPlaysNoMore) {
    Sound().Init();
    Sound().Play(SFXPath::Merge);
    // The switch is looked at when an effect is asked for, so the merge that has already begun
    // plays to its end.
    Sound().SetSoundEnabled(false);
    ReopenSettings();
    EXPECT_EQ(Engine::Settings::Instance().GetInt(SoundMan::K_SOUND_ENABLE_FLAG, -1), 0);
    Sound().Play(SFXPath::Fire);
    runtime.RunFor(kEffectSeconds + 0.1);
    ASSERT_EQ(device->RecordsOf("sfx_merge").size(), 1u);
    EXPECT_FALSE(device->RecordsOf("sfx_merge")[0].stoppedEarly);
    EXPECT_TRUE(device->RecordsOf("sfx_fire").empty());
    EXPECT_EQ(EffectSources(), 0u);
}

TEST_F(SoundManTest, AMissingClipIsSilentAndTheMissIsNotRetried) {
    Sound().Init();
    const std::string key = SFXPath::GetPath("sfx_nowhere");
    Sound().Play(key);
    Sound().PlayMusic(SoundMan::GetBGMKey("bgm_nowhere"));
    EXPECT_TRUE(device->Records().empty());
    EXPECT_EQ(EffectSources(), 0u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "sfx_nowhere"));

    // The clip turns up later: the cached miss keeps it silent.
    InstallLabel({"sfx_nowhere"}, {});
    // Cleared so that the last log check sees only the second request, which must not warn again.
    log.Clear();
    Sound().Play(key);
    EXPECT_EQ(Sound().GetSound(key), nullptr);
    EXPECT_TRUE(device->Records().empty());
    EXPECT_FALSE(log.Contains("sfx_nowhere"));

    // A missing track leaves the one playing alone.
    InstallLabel({}, {"bgm_1"});
    // This track has not been asked for before, so no cached miss stands in its way.
    Sound().PlayMusic(kBgm);
    Sound().PlayMusic(SoundMan::GetBGMKey("bgm_nowhere"));
    ASSERT_EQ(device->RecordsOf("bgm_1").size(), 1u);
    EXPECT_FALSE(device->RecordsOf("bgm_1")[0].Finished());
}

TEST_F(SoundManTest, LoadingAheadCachesOnceAndPlayUsesTheCache) {
    Sound().Init();
    Sound().LoadSounds({SFXPath::Merge, SFXPath::Fire});
    Sound().LoadMusics({kBgm});
    GKIT::ResMan::Instance().maps.clear();  // what is cached no longer needs the label
    Sound().Play(SFXPath::Merge);
    Sound().PlayMusic(kBgm);
    EXPECT_EQ(device->RecordsOf("sfx_merge").size(), 1u);
    EXPECT_EQ(device->RecordsOf("bgm_1").size(), 1u);
    // Fire was loaded ahead but never played, so with the label gone it can come only from the
    // effect cache. For the same reason the null from GetMusic below shows that the music cache
    // does not share that entry.
    EXPECT_NE(Sound().GetSound(SFXPath::Fire), nullptr);
    // Effects and music are cached apart.
    EXPECT_EQ(Sound().GetMusic(SFXPath::Fire), nullptr);
}

// The fixture has shut the manager down and nothing here calls Init, so all four calls must leave
// the device untouched.
TEST_F(SoundManTest, BeforeInitNothingPlaysAndALineSaysSo) {
    Sound().Play(SFXPath::Merge);
    Sound().PlayMusic(kBgm);
    Sound().SetMusicEnabled(false);
    Sound().StopMusic();
    EXPECT_TRUE(device->Records().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "before Init"));
}

TEST_F(SoundManTest, TheSoundNodeAndItsMusicOutliveASceneChange) {
    Sound().Init();
    Sound().PlayMusic(kBgm);
    // The frame after the unload gives the scene change time to take effect before the node is
    // looked up.
    Engine::Scene::Current()->Unload();
    runtime.Frame(frame);
    ASSERT_NE(Sound().GameObject(), nullptr);
    EXPECT_TRUE(Sound().MusicSource()->IsPlaying());
    // A second Init keeps the one node.
    Sound().Init();
    size_t sounds = 0;
    // Counts root nodes by name, since a second node made by Init would not show through
    // GameObject().
    for (size_t i = 0; i < Engine::Scene::Current()->RootCount(); ++i)
        if (Engine::Scene::Current()->GetRoot(i)->Name() == "Sound") ++sounds;
    EXPECT_EQ(sounds, 1u);
}

TEST_F(SoundManTest, KeysAreAddressesOfTheSoundsLabel) {
    EXPECT_EQ(SoundMan::GetBGMKey("bgm_1"), "sounds/bgm_1");
    EXPECT_EQ(SoundMan::SFX::Merge, "sounds/sfx_merge");
    // The combo number picks the voice. The spelling "supperbingo" is part of the asset's key, so
    // correcting it here alone would break the match.
    EXPECT_EQ(SFXPath::ComboVoicePath(9), "sounds/sfx_combo_supperbingo");
    EXPECT_EQ(SFXPath::ComboVoicePath(1), "sounds/sfx_combo_bingo");
}
