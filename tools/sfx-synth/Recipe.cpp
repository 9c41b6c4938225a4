/*
 * Turns a JSON sound recipe into a flat list of voices with absolute times in seconds and
 * frequencies in Hz. Recipe::Parse reads the sample rate first, since the frequency limits depend
 * on it, then the recipe-wide settings, the single voices and the tracks. ParseVoice and
 * ParseTrack share ParseTimbre for the sound itself; a track then makes one voice per note and
 * repeat. The helpers report a bad value by throwing a Fault with the JSON path, and Parse turns
 * it into its error text.
 */
#include "Recipe.h"

#include <cmath>
#include <set>

namespace Tools {
namespace {

using nlohmann::json;

// Bounds the recipe's length and a voice's start, duration and sweep time. Track notes get their
// times from beats and are not held to it.
constexpr double kMaxSeconds = 120;

// Thrown by Fail and caught in Recipe::Parse, so it does not leave this code.
struct Fault {
    std::string text;
};

// Being noreturn lets callers use it as the last branch of a choice or the end of a function
// without a dummy value. An empty path stands for the document root and is shown as "/".
[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw Fault{(path.empty() ? "/" : path) + ": " + message}; }

// Has to run before the members of an object are read: it proves that the value is an object, and
// it turns a misspelled key into an error instead of a silently used default.
void OnlyKeys(const json& object, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!object.is_object()) Fail(path, "expected an object");
    for (const auto& [key, _] : object.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) Fail(path + "/" + key, "unknown key \"" + key + "\"");
    }
}

// The fallback is returned without a range check, so callers can pass a value outside min..max to
// mean "not given". Both bounds are inclusive.
double Number(const json& object, const std::string& path, const char* key, double fallback, double min, double max) {
    // Indexing a const json object with a key it lacks is not allowed, so the presence test has to
    // come first.
    if (!object.contains(key)) return fallback;
    const json& v = object[key];
    const std::string at = path + "/" + key;
    // The type is tested first because get<double> throws a json exception on other types, which
    // Parse does not catch.
    if (!v.is_number() || !std::isfinite(v.get<double>())) Fail(at, "expected a number");
    const double d = v.get<double>();
    if (d < min || d > max) Fail(at, "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
    return d;
}

std::string Text(const json& object, const std::string& path, const char* key, const std::string& fallback) {
    if (!object.contains(key)) return fallback;
    if (!object[key].is_string()) Fail(path + "/" + key, "expected a string");
    return object[key].get<std::string>();
}

Filter ParseFilter(const json& f, const std::string& path, int sampleRate) {
    OnlyKeys(f, path, {"type", "cutoff", "cutoff_end", "q"});
    Filter out;
    const std::string type = Text(f, path, "type", "");
    if (type == "lowpass") out.type = FilterType::LowPass;
    else if (type == "highpass") out.type = FilterType::HighPass;
    else if (type == "bandpass") out.type = FilterType::BandPass;
    else Fail(path + "/type", "expected \"lowpass\", \"highpass\" or \"bandpass\"");
    const double nyquist = sampleRate / 2.0;
    if (!f.contains("cutoff")) Fail(path + "/cutoff", "a filter needs a cutoff in Hz");
    // The limit stays below half the sample rate: at 44100 Hz the highest cutoff is 22050 * 0.95 =
    // 20947.5 Hz. The fallback is not reached, as the key was required just above.
    out.cutoff = Number(f, path, "cutoff", 1000, 10, nyquist * 0.95);
    // A value of -1 marks a filter without an end cutoff; a given one can never be below 10.
    out.cutoffEnd = Number(f, path, "cutoff_end", -1, 10, nyquist * 0.95);
    out.q = Number(f, path, "q", 0.707, 0.1, 30);
    return out;
}

Wave ParseWave(const std::string& name, const std::string& path) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    Fail(path, "expected \"sine\", \"triangle\", \"square\", \"saw\" or \"noise\"");
}

// Equal temperament with A4 = 69 at 440 Hz: twelve steps double the frequency, so 57 gives 220 Hz
// and 81 gives 880 Hz.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// The sound of a voice: everything but where it sits in time. Tracks share it between notes.
void ParseTimbre(const json& v, const std::string& path, int sampleRate, Voice& out) {
    const double nyquist = sampleRate / 2.0;
    out.wave = ParseWave(Text(v, path, "wave", "sine"), path + "/wave");
    // The value already in `out` serves as the fallback, here and for most settings below, so the
    // defaults come from Voice itself.
    out.gain = Number(v, path, "gain", out.gain, 0, 4);
    out.duty = Number(v, path, "duty", out.duty, 0.05, 0.95);
    out.freqEnd = Number(v, path, "freq_end", out.freqEnd, 1, nyquist * 0.9);
    const std::string sweep = Text(v, path, "sweep", "exp");
    if (sweep == "exp") out.sweep = Sweep::Exponential;
    else if (sweep == "linear") out.sweep = Sweep::Linear;
    else Fail(path + "/sweep", "expected \"exp\" or \"linear\"");
    out.sweepTime = Number(v, path, "sweep_time", out.sweepTime, 0.001, kMaxSeconds);
    if (v.contains("harmonics")) {
        const json& h = v["harmonics"];
        if (!h.is_array() || h.empty() || h.size() > 16) Fail(path + "/harmonics", "expected 1 to 16 partial amplitudes");
        // A given list replaces the default partials as a whole. Its length also matters to
        // CheckPitch, even where an amplitude is 0.
        out.harmonics.clear();
        for (size_t i = 0; i < h.size(); ++i) {
            if (!h[i].is_number()) Fail(path + "/harmonics/" + std::to_string(i), "expected a number");
            out.harmonics.push_back(h[i].get<double>());
        }
    }
    if (v.contains("vibrato")) {
        OnlyKeys(v["vibrato"], path + "/vibrato", {"rate", "depth"});
        // These fallbacks apply when a vibrato object is present but leaves out a key; without the
        // object the Voice keeps its own values.
        out.vibratoRate = Number(v["vibrato"], path + "/vibrato", "rate", 5, 0, 40);
        out.vibratoDepth = Number(v["vibrato"], path + "/vibrato", "depth", 0.01, 0, 0.5);
    }
    if (v.contains("envelope")) {
        const std::string at = path + "/envelope";
        OnlyKeys(v["envelope"], at, {"attack", "decay", "sustain", "release"});
        // An attack or release shorter than a millisecond clicks.
        out.envelope.attack = Number(v["envelope"], at, "attack", out.envelope.attack, 0.001, 30);
        out.envelope.decay = Number(v["envelope"], at, "decay", out.envelope.decay, 0, 30);
        out.envelope.sustain = Number(v["envelope"], at, "sustain", out.envelope.sustain, 0, 1);
        out.envelope.release = Number(v["envelope"], at, "release", out.envelope.release, 0.001, 30);
    }
    if (v.contains("filter")) out.filter = ParseFilter(v["filter"], path + "/filter", sampleRate);
}

// The keys that ParseTimbre reads, for use inside an OnlyKeys list. A setting added there has to
// be added here too, or both voices and instruments will refuse it as unknown.
#define TIMBRE_KEYS "wave", "gain", "duty", "freq_end", "sweep", "sweep_time", "harmonics", "vibrato", "envelope", "filter"

// Takes the number of harmonics times the base frequency as the highest partial. At 44100 Hz, 8
// partials on 3000 Hz reach 24000, which is above 22050 and refused; 7 partials reach 21000 and
// pass. Noise has no pitch and is exempt.
void CheckPitch(const Voice& v, const std::string& path, int sampleRate) {
    if (v.wave != Wave::Noise && v.freq * v.harmonics.size() >= sampleRate / 2.0)
        Fail(path, "the highest partial lies above half the sample rate");
}

// Needs the harmonics and wave from ParseTimbre as well as the final frequency before CheckPitch
// can judge the voice, so that check comes last.
Voice ParseVoice(const json& v, const std::string& path, int sampleRate) {
    OnlyKeys(v, path, {TIMBRE_KEYS, "start", "duration", "freq", "note"});
    Voice out;
    ParseTimbre(v, path, sampleRate, out);
    out.start = Number(v, path, "start", 0, 0, kMaxSeconds);
    if (!v.contains("duration")) Fail(path + "/duration", "a voice needs a duration in seconds");
    out.duration = Number(v, path, "duration", 0.1, 0.001, kMaxSeconds);
    if (v.contains("note") && v.contains("freq")) Fail(path + "/note", "give either \"note\" or \"freq\"");
    if (v.contains("note")) {
        // A note that is not a string becomes nullopt and so shares the error message of a
        // misspelled name.
        auto midi = v["note"].is_string() ? NoteNumber(v["note"].get<std::string>()) : std::nullopt;
        if (!midi) Fail(path + "/note", "expected a note name such as \"C4\", \"F#3\" or \"Bb5\"");
        out.freq = NoteFrequency(*midi);
    } else {
        out.freq = Number(v, path, "freq", 440, 1, sampleRate / 2.0 * 0.9);
    }
    CheckPitch(out, path, sampleRate);
    return out;
}

// Notes in beats: [beat, note or [notes] or null, beats] with an optional velocity.
void ParseTrack(const json& t, const std::string& path, int sampleRate, double bpm, std::vector<Voice>& out) {
    OnlyKeys(t, path, {"instrument", "notes", "repeat", "every", "offset", "transpose", "gain"});
    if (!t.contains("instrument")) Fail(path + "/instrument", "a track needs an instrument");
    OnlyKeys(t["instrument"], path + "/instrument", {TIMBRE_KEYS, "freq"});
    Voice timbre;
    ParseTimbre(t["instrument"], path + "/instrument", sampleRate, timbre);
    // The instrument's own frequency is what a null note plays. It is also the reference against
    // which freq_end is scaled for the other notes.
    timbre.freq = Number(t["instrument"], path + "/instrument", "freq", 440, 1, sampleRate / 2.0 * 0.9);
    // A fraction is cut off, so 2.7 repeats twice.
    const int repeat = static_cast<int>(Number(t, path, "repeat", 1, 1, 1000));
    if (repeat > 1 && !t.contains("every")) Fail(path + "/every", "a repeated track needs \"every\" (beats)");
    // The fallback 0 lies below the minimum on purpose of the check above: it is left in place
    // just for a track that plays once, where r * every is 0 anyway.
    const double every = Number(t, path, "every", 0, 0.0625, 10000);
    const double offset = Number(t, path, "offset", 0, 0, 10000);
    const int transpose = static_cast<int>(Number(t, path, "transpose", 0, -48, 48));
    const double gain = Number(t, path, "gain", 1, 0, 4);
    if (!t.contains("notes") || !t["notes"].is_array()) Fail(path + "/notes", "expected an array of [beat, note, beats]");
    // At 120 beats per minute a beat lasts 0.5 seconds.
    const double secondsPerBeat = 60.0 / bpm;
    for (int r = 0; r < repeat; ++r) {
        for (size_t i = 0; i < t["notes"].size(); ++i) {
            const json& n = t["notes"][i];
            // The path names the note's index in the file, which is the same for each repeat.
            const std::string at = path + "/notes/" + std::to_string(i);
            if (!n.is_array() || n.size() < 3 || n.size() > 4 || !n[0].is_number() || !n[2].is_number() ||
                (n.size() == 4 && !n[3].is_number()))
                Fail(at, "expected [beat, note, beats] or [beat, note, beats, velocity]");
            const double beat = n[0].get<double>(), beats = n[2].get<double>();
            const double velocity = n.size() == 4 ? n[3].get<double>() : 1.0;
            if (beat < 0 || beats <= 0 || velocity < 0 || velocity > 4) Fail(at, "beat and velocity must not be negative and length must be positive");
            std::vector<double> freqs;
            auto addNote = [&](const json& name) {
                auto midi = name.is_string() ? NoteNumber(name.get<std::string>()) : std::nullopt;
                if (!midi) Fail(at + "/1", "expected a note name such as \"C4\", a list of them, or null (noise)");
                // The transposition counts semitones and is added before the conversion to Hz, so
                // it shifts all notes by the same interval.
                freqs.push_back(NoteFrequency(*midi + transpose));
            };
            // A null note takes the instrument's frequency as it is, without the transposition. An
            // empty list adds no voice at all.
            if (n[1].is_null()) freqs.push_back(timbre.freq);
            else if (n[1].is_array()) for (const auto& name : n[1]) addNote(name);
            else addNote(n[1]);
            for (double f : freqs) {
                Voice v = timbre;
                // All parts are summed in beats and converted once. With offset 4, every 8, beat
                // 1.5 and the third pass (r = 2), the note starts at beat 21.5, which is 10.75
                // seconds at 120 beats per minute.
                v.start = (offset + r * every + beat) * secondsPerBeat;
                v.duration = beats * secondsPerBeat;
                v.freq = f;
                // The three gains multiply, so the result may exceed the limit of 4 that holds for
                // each of them.
                v.gain = timbre.gain * gain * velocity;
                // Keeps the sweep's interval the same for every pitch. An instrument at 440 Hz
                // sweeping to 220 falls an octave, so a note at 880 ends at 440. A freqEnd that is
                // not positive is left alone.
                if (timbre.freqEnd > 0) v.freqEnd = timbre.freqEnd * f / timbre.freq;
                // Checked per note, since the same instrument may pass on a low note and fail on a
                // high one.
                CheckPitch(v, at, sampleRate);
                out.push_back(v);
            }
        }
    }
}

}  // namespace

// Parses a capital letter, an optional # or b, and an octave with an optional minus sign. C4 gives
// (4 + 1) * 12 + 0 = 60 and Bb5 gives 6 * 12 + 10 = 82. Anything else, including a missing octave
// or trailing text, gives nullopt.
std::optional<int> NoteNumber(const std::string& name) {
    // Semitones above C, indexed from the letter A. Octaves start at C, which is why A and B have
    // the highest numbers.
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSteps[name[0] - 'A'];
    size_t i = 1;
    // The semitone may leave 0..11 here, and the sum at the end still comes out right: Cb4 is 59,
    // the same as B3, and B#4 is 72, the same as C5.
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    if (i >= name.size()) return std::nullopt;
    int octave = 0;
    bool negative = name[i] == '-';
    if (negative) ++i;
    if (i >= name.size()) return std::nullopt;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        octave = octave * 10 + (name[i] - '0');
        // Stopping above 9 inside the loop also keeps a long run of digits from overflowing the
        // int.
        if (octave > 9) return std::nullopt;
    }
    if (negative) octave = -octave;
    // The + 1 puts C-1 at 0. Lower octaves are accepted and give negative numbers.
    return (octave + 1) * 12 + semitone;
}

// The recipe is built in a local object, so a fault at any point drops it whole and the caller
// gets nothing but the error text.
std::optional<Recipe> Recipe::Parse(const json& doc, std::string& error) {
    try {
        OnlyKeys(doc, "", {"description", "sample_rate", "length", "peak", "loop", "fade", "seed", "filter", "echo",
                           "voices", "bpm", "tracks"});
        Recipe r;
        r.sampleRate = static_cast<int>(Number(doc, "", "sample_rate", 44100, 8000, 96000));
        // As with the cutoff's end, -1 means that no length was given; the loop check below relies
        // on it.
        r.length = Number(doc, "", "length", -1, 0.01, kMaxSeconds);
        r.peak = Number(doc, "", "peak", 0.8, 0.01, 1.0);
        r.fade = Number(doc, "", "fade", 0.004, 0.001, 1.0);
        // A double holds every 32-bit integer exactly, so the cast loses nothing but a fraction.
        // Each voice's own seed is later mixed from this value and its index in the list, in
        // unsigned arithmetic that wraps around.
        const auto seed = static_cast<unsigned>(Number(doc, "", "seed", 1, 0, 4294967295.0));
        if (doc.contains("loop")) {
            if (!doc["loop"].is_boolean()) Fail("/loop", "expected true or false");
            r.loop = doc["loop"].get<bool>();
        }
        if (r.loop && r.length < 0) Fail("/length", "a loop needs its length in seconds");
        if (doc.contains("filter")) r.filter = ParseFilter(doc["filter"], "/filter", r.sampleRate);
        if (doc.contains("echo")) {
            OnlyKeys(doc["echo"], "/echo", {"delay", "feedback", "mix"});
            r.echo.delay = Number(doc["echo"], "/echo", "delay", 0.25, 0.01, 2);
            r.echo.feedback = Number(doc["echo"], "/echo", "feedback", 0.3, 0, 0.9);
            r.echo.mix = Number(doc["echo"], "/echo", "mix", 0.3, 0, 1);
        }
        if (doc.contains("voices")) {
            if (!doc["voices"].is_array()) Fail("/voices", "expected an array of voices");
            for (size_t i = 0; i < doc["voices"].size(); ++i)
                r.voices.push_back(ParseVoice(doc["voices"][i], "/voices/" + std::to_string(i), r.sampleRate));
        }
        if (doc.contains("tracks")) {
            // The tempo is read just when there are tracks, and it has no silent default: the 120
            // passed as fallback is never used.
            if (!doc.contains("bpm")) Fail("/bpm", "tracks need a tempo in beats per minute");
            const double bpm = Number(doc, "", "bpm", 120, 20, 400);
            if (!doc["tracks"].is_array()) Fail("/tracks", "expected an array of tracks");
            for (size_t i = 0; i < doc["tracks"].size(); ++i)
                ParseTrack(doc["tracks"][i], "/tracks/" + std::to_string(i), r.sampleRate, bpm, r.voices);
        }
        // Tested after both sources have been read, because either alone is enough. It also
        // catches tracks whose note lists are all empty.
        if (r.voices.empty()) Fail("/voices", "a recipe needs at least one voice or track note");
        // Each voice draws its own noise, so adding a voice never changes the others.
        for (size_t i = 0; i < r.voices.size(); ++i) r.voices[i].seed = seed * 2654435761u + static_cast<unsigned>(i) * 40503u + 1u;
        return r;
    } catch (const Fault& f) {
        error = f.text;
        return std::nullopt;
    }
}

}  // namespace Tools
