#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tools {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };
enum class Sweep { Linear, Exponential };

struct Envelope {
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;  // seconds, level, seconds
};

struct Filter {
    FilterType type = FilterType::None;
    double cutoff = 1000, cutoffEnd = -1, q = 0.707;  // cutoffEnd < 0: no sweep
};

// One sounding voice: an oscillator through an envelope and an optional filter.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0, duration = 0.1;        // seconds; the release follows the duration
    double freq = 440, freqEnd = -1;         // Hz; freqEnd < 0: no sweep
    Sweep sweep = Sweep::Exponential;
    double sweepTime = -1;                   // seconds; < 0: over the whole voice
    double gain = 0.5;
    double duty = 0.5;                       // square only
    std::vector<double> harmonics{1.0};      // partial amplitudes of sine voices
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the frequency
    Envelope envelope;
    Filter filter;
    unsigned seed = 0;                       // noise only; made unique per voice
};

struct Echo {
    double delay = 0, feedback = 0, mix = 0;  // delay 0: none
};

// A sound described in JSON: voices placed in seconds, and tracks of notes placed in beats that
// become voices. Parsing checks every field; faults name their JSON path.
struct Recipe {
    int sampleRate = 44100;
    double length = -1;   // seconds; < 0: until the last voice has ended
    double peak = 0.8;    // the loudest sample after normalising
    bool loop = false;    // sound past the end wraps to the start, so the clip loops seamlessly
    double fade = 0.004;  // seconds of fade at both ends of a clip that does not loop
    Filter filter;        // over the whole mix
    Echo echo;
    std::vector<Voice> voices;

    // Nothing on faults; `error` is "<JSON path>: <what is wrong>".
    static std::optional<Recipe> Parse(const nlohmann::json& document, std::string& error);
};

// The MIDI number of a note name ("C4" = 60, "F#3", "Bb5"); nothing when it is not one.
std::optional<int> NoteNumber(const std::string& name);

}  // namespace Tools
