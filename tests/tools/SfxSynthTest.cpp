// The synthesizer refuses bad recipes by file and JSON path; the built clips start and end in
// silence, the merge sound stays clean at every pitch the game plays it at, and the music loops.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/ToolRun.h"

namespace {

using namespace ToolTest;

// A decoded sound. The default, with rate 0 and no samples, stands for a file that could not be
// opened, so the tests check the samples before they use anything else.
struct Clip {
    int rate = 0;
    std::vector<float> samples;
    // Counts samples as frames, which holds for one channel only, and needs a rate other than 0.
    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

Clip Read(const std::filesystem::path& file) {
    // Zeroed because libsndfile expects the format field to be 0 when it opens an ordinary file
    // for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    Clip clip;
    if (!f) return clip;
    clip.rate = info.samplerate;
    // libsndfile counts a frame as one sample per channel, so the buffer needs frames times
    // channels. The float read scales integer samples to the range -1 to 1, which the level limits
    // in the tests rely on.
    clip.samples.resize(static_cast<size_t>(info.frames * info.channels));
    sf_read_float(f, clip.samples.data(), static_cast<sf_count_t>(clip.samples.size()));
    sf_close(f);
    // Non-fatal, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(info.channels, 1) << file;
    return clip;
}

// Power at one frequency (Goertzel).
double Power(const std::vector<float>& x, double freq, int rate) {
    // The recurrence keeps only the last two states, so a single frequency costs one pass over the
    // samples and no buffer. The factor c is 2 * cos(w), already doubled for both uses below.
    const double w = 2 * std::numbers::pi * freq / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s = v + c * s1 - s2;
        s2 = s1, s1 = s;
    }
    // The result is not divided by the sample count, so it grows with the clip's length. Compare
    // it only with other frequencies of the same samples.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Played at `pitch`, a clip is read faster: what the audio device's resampler does.
std::vector<float> AtPitch(const std::vector<float>& x, double pitch) {
    std::vector<float> out;
    // Steps through the input by `pitch` and blends the two nearest samples. Four samples at pitch
    // 1.5 are read at 0, 1.5 and 3, which gives the first, the mean of the second and third, and
    // the last. The input must not be empty, because size() - 1 is unsigned and would wrap, and
    // the pitch must be above 0.
    for (double pos = 0; pos <= static_cast<double>(x.size() - 1); pos += pitch) {
        const size_t i = static_cast<size_t>(pos);
        const double t = pos - static_cast<double>(i);
        out.push_back(static_cast<float>(x[i] * (1 - t) + (i + 1 < x.size() ? x[i + 1] : 0.0f) * t));
    }
    return out;
}

struct BadRecipe {
    const char* name;
    const char* text;
    const char* where;  // the JSON path or the fault named
};

TEST(SfxSynth, ABadRecipeFailsAndNamesTheFileAndPlace) {
    // The leading slash in a path matters: the file name is in the message too, and "no_bpm.json"
    // contains "bpm" but not "/bpm". Numbers in a path are array indices from 0, so
    // "/tracks/0/notes/0/1" is the second entry of the first note, the "H9".
    const std::vector<BadRecipe> cases = {
        {"not_json", "{\"voices\": [", "invalid JSON"},
        {"no_voices", "{}", "/voices"},
        {"bad_wave", R"({"voices": [{"wave": "organ", "duration": 0.1}]})", "/voices/0/wave"},
        {"no_duration", R"({"voices": [{"freq": 440}]})", "/voices/0/duration"},
        {"too_high", R"({"voices": [{"freq": 30000, "duration": 0.1}]})", "/voices/0/freq"},
        {"unknown_key", R"({"voices": [{"duration": 0.1, "volume": 1}]})", "/voices/0/volume"},
        {"bad_note", R"({"bpm": 120, "tracks": [{"instrument": {}, "notes": [[0, "H9", 1]]}]})", "/tracks/0/notes/0/1"},
        {"no_bpm", R"({"tracks": [{"instrument": {}, "notes": [[0, "C4", 1]]}]})", "/bpm"},
        {"loop_no_length", R"({"loop": true, "voices": [{"duration": 0.1}]})", "/length"},
        {"clicky", R"({"voices": [{"duration": 0.1, "envelope": {"attack": 0}}]})", "/voices/0/envelope/attack"},
    };
    for (const auto& c : cases) {
        const auto dir = Scratch("bad-recipe");
        const auto recipe = dir / (std::string(c.name) + ".json");
        WriteText(recipe, c.text);
        auto r = RunTool("sfx-synth", {recipe.string(), (dir / "out.wav").string()}, dir);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.errors.find(recipe.string()), std::string::npos) << r.errors;
        EXPECT_NE(r.errors.find(c.where), std::string::npos) << c.name << ": " << r.errors;
        // A refused recipe must not leave a sound file behind.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.wav")) << c.name;
        std::filesystem::remove_all(dir);
    }
}

TEST(SfxSynth, NoiseIsSeededSoTheSeedChangesTheSound) {
    const auto dir = Scratch("seed");
    // The recipe file is overwritten on each call and seed 1 writes the same output file twice, so
    // the bytes are returned by value before the next call replaces them.
    auto render = [&](int seed) {
        const auto recipe = dir / "noise.json";
        WriteText(recipe, R"({"seed": )" + std::to_string(seed) + R"(, "voices": [{"wave": "noise", "duration": 0.05}]})");
        const auto out = dir / ("noise" + std::to_string(seed) + ".wav");
        EXPECT_EQ(RunTool("sfx-synth", {recipe.string(), out.string()}, dir).exitCode, 0);
        return ReadBytes(out);
    };
    // Equal seeds must give equal bytes, which the comparison of repeated builds depends on; a
    // different seed must reach the noise and change it.
    const std::string a = render(1), b = render(1), c = render(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    std::filesystem::remove_all(dir);
}

TEST(SfxSynth, EffectsAreShortAndStartAndEndInSilence) {
    for (const char* name : {"sfx_merge", "sfx_fire", "sfx_hammer_bg", "sfx_hammer", "sfx_bomb", "sfx_end_turn",
                             "sfx_super_redpacket", "ui_window_close", "sfx_combo_bingo", "sfx_combo_bingocool",
                             "sfx_combo_bingonice", "sfx_combo_bingobang", "sfx_combo_supperbingo"}) {
        const Clip clip = Read(BuiltAssets() / "sounds" / (std::string(name) + ".wav"));
        // Stops the test for a file that did not open or is almost empty, since front, back and
        // the peak search need samples.
        ASSERT_GT(clip.samples.size(), 100u) << name;
        EXPECT_LE(clip.Seconds(), 3.0) << name;
        EXPECT_EQ(clip.samples.front(), 0.0f) << name;
        EXPECT_EQ(clip.samples.back(), 0.0f) << name;
        // Compares by magnitude but returns the sample with its sign, so a trough of -0.8 beats a
        // crest of 0.5 and the level checks take the absolute value again.
        const float peak = *std::max_element(clip.samples.begin(), clip.samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(peak), 0.3f) << name << " is nearly silent";
        EXPECT_LT(std::abs(peak), 0.99f) << name << " clips";
    }
}

TEST(SfxSynth, MergeSoundStaysCleanFromPitchPointNineToOnePointFive) {
    const Clip clip = Read(BuiltAssets() / "sounds" / "sfx_merge.wav");
    ASSERT_FALSE(clip.samples.empty());
    // At pitch 1.5 everything above a third of the Nyquist frequency below it folds back
    // as audible aliasing; the recipe keeps that band empty.
    const double fold = clip.rate / 2.0 / 1.5;
    double body = 0, high = 0;
    // Sums the power every 50 Hz from 200 up to 3950 Hz as the reference for how loud the sound
    // itself is.
    for (double f = 200; f < 4000; f += 50) body += Power(clip.samples, f, clip.rate);
    // For a rate of 44100 this band runs from 14700 to 22050 Hz. A 16000 Hz partial played at 1.5
    // would become 24000 Hz and fold back to 44100 - 24000 = 20100 Hz.
    for (double f = fold; f < clip.rate / 2.0; f += 50) high += Power(clip.samples, f, clip.rate);
    // A thousandth of the power is 30 dB below the body.
    EXPECT_LT(high, body * 1e-3) << "energy that aliases at pitch 1.5";
    for (double pitch : {0.9, 1.0, 1.2, 1.5}) {
        const auto played = AtPitch(clip.samples, pitch);
        const double seconds = static_cast<double>(played.size()) / clip.rate;
        // The played length is the clip's length divided by the pitch, so the extremes set the
        // limits: above 0.1 s at 1.5 needs a clip longer than 0.15 s, and below 0.5 s at 0.9 needs
        // one shorter than 0.45 s.
        EXPECT_GT(seconds, 0.1) << pitch;
        EXPECT_LT(seconds, 0.5) << pitch;
        // No click: the first and last millisecond rise from and fall to silence.
        const size_t ms = static_cast<size_t>(clip.rate / 1000);
        EXPECT_EQ(played.front(), 0.0f);
        for (size_t i = 0; i < ms; ++i) {
            EXPECT_LT(std::abs(played[i]), 0.25f) << "pitch " << pitch << " start " << i;
            // Counts back from the last sample, so both ends are checked in the same loop.
            EXPECT_LT(std::abs(played[played.size() - 1 - i]), 0.25f) << "pitch " << pitch << " end " << i;
        }
    }
}

TEST(SfxSynth, MusicLastsHalfAMinuteToAMinuteAndLoopsWithoutAClick) {
    const Clip clip = Read(BuiltAssets() / "sounds" / "bgm_1.wav");
    ASSERT_FALSE(clip.samples.empty());
    EXPECT_GE(clip.Seconds(), 30.0);
    EXPECT_LE(clip.Seconds(), 60.0);
    std::vector<float> steps;
    // The size of each move between neighbouring samples, which is how far the waveform normally
    // jumps in one sample period.
    for (size_t i = 1; i < clip.samples.size(); ++i) steps.push_back(std::abs(clip.samples[i] - clip.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile, not the maximum, so that one sharp attack in the music cannot raise the
    // limit for the seam. With 1000 steps this is the sorted entry at index 990.
    const float typical = steps[steps.size() * 99 / 100];
    // The step from the last sample back to the first is no bigger than the music's own steps.
    const float seam = std::abs(clip.samples.front() - clip.samples.back());
    EXPECT_LE(seam, typical) << "seam " << seam << ", 99th percentile step " << typical;
    // And the music is playing through the seam, not faded out around it.
    double edge = 0;
    // Adds up 2205 samples from each end, 50 ms at a rate of 44100; dividing by 4410 gives their
    // mean level. Without this check, a clip that is silent at both ends would pass the seam test.
    for (size_t i = 0; i < 2205; ++i) edge += std::abs(clip.samples[i]) + std::abs(clip.samples[clip.samples.size() - 1 - i]);
    EXPECT_GT(edge / 4410, 0.005);
}

}  // namespace
