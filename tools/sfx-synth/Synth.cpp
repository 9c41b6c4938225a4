/*
 * Renders a recipe in stages over one shared buffer of doubles: voices are added into the mix,
 * then the whole mix passes through the filter and the echo, loses its mean and is scaled to the
 * peak. Scaling follows the filter and the echo because both can change the loudest sample. The
 * fade comes last, for one-shots only, so it can still lower a peak near either end. Phase, noise
 * and filter state are local to a voice, so voices meet only in the sum.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tools {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Robert Bristow-Johnson's biquad forms.
class Biquad {
public:
    // Replaces the coefficients but leaves the history alone, so RenderVoice can move the cutoff
    // in mid-sound. The cutoff is capped at 0.45 of the rate, 19845 Hz at 44100, and q must not be
    // zero.
    void Set(FilterType type, double cutoff, double q, double sampleRate) {
        const double w = kTwoPi * std::min(cutoff, sampleRate * 0.45) / sampleRate;
        const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (type) {
            case FilterType::HighPass: b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2; break;
            case FilterType::BandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
            default: b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2; break;
        }
        const double a0 = 1 + alpha;
        _b0 = b0 / a0, _b1 = b1 / a0, _b2 = b2 / a0, _a1 = -2 * cw / a0, _a2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1, _x1 = x, _y2 = _y1, _y1 = y;
        return y;
    }

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// Smooths the jump of a square or saw wave so that it does not alias (polynomial band-limited step).
double PolyBlep(double t, double dt) {
    // Here t is the phase in cycles and dt the phase step per sample. The correction runs from -1
    // at the jump to 0 one step later; the branch below rises from 0 towards 1 just before the
    // jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class Noise {
public:
    // A zero state would stay zero through every shift and xor, so a zero seed is swapped for a
    // fixed one.
    explicit Noise(unsigned seed) : _state(seed ? seed : 0x9e3779b9u) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483647.5 - 1.0;
    }

private:
    uint32_t _state;
};

// A zero attack or decay skips its branch, so neither divides by zero. The release is left to
// RenderVoice.
double EnvelopeLevel(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.decay) return 1 - (1 - e.sustain) * (t / e.decay);
    return e.sustain;
}

// A target of zero or less means no sweep. Clamping u holds the target once the sweep is over.
// Halfway from 440 to 880 is 660 when linear but about 622 when exponential.
double Glide(double from, double to, Sweep kind, double u) {
    if (to <= 0) return from;
    u = std::clamp(u, 0.0, 1.0);
    return kind == Sweep::Linear ? from + (to - from) * u : from * std::pow(to / from, u);
}

size_t Samples(double seconds, int rate) { return static_cast<size_t>(std::llround(seconds * rate)); }

void RenderVoice(const Voice& v, int rate, bool loop, std::vector<double>& mix) {
    const size_t count = Samples(v.duration + v.envelope.release, rate);
    const size_t first = Samples(v.start, rate);
    // The release falls from the level reached at the end of the duration, even in mid-attack, so
    // the level does not jump there.
    const double held = EnvelopeLevel(v.envelope, v.duration);
    const double sweepTime = v.sweepTime > 0 ? v.sweepTime : v.duration;
    const double nyquist = rate / 2.0;
    Noise noise(v.seed);
    Biquad filter;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double level = t < v.duration ? EnvelopeLevel(v.envelope, t) : held * (1 - (t - v.duration) / v.envelope.release);
        level = std::max(level, 0.0);
        double freq = Glide(v.freq, v.freqEnd, v.sweep, t / sweepTime);
        if (v.vibratoDepth > 0) freq *= 1 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
        const double dt = freq / rate;
        double s = 0;
        switch (v.wave) {
            case Wave::Sine:
                // Partials at or above half the rate are left out: at 440 Hz and 44100, the 50th
                // (22000 Hz) sounds and the 51st does not.
                for (size_t k = 0; k < v.harmonics.size(); ++k)
                    if (freq * static_cast<double>(k + 1) < nyquist) s += v.harmonics[k] * std::sin(kTwoPi * phase * static_cast<double>(k + 1));
                break;
            case Wave::Triangle: s = 1 - 4 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5); break;
            case Wave::Square: {
                s = phase < v.duty ? 1 : -1;
                s += PolyBlep(phase, dt);
                s -= PolyBlep(std::fmod(phase + 1 - v.duty, 1.0), dt);
                s -= 2 * v.duty - 1;  // no offset for uneven duty cycles
                break;
            }
            case Wave::Saw: s = 2 * phase - 1 - PolyBlep(phase, dt); break;
            case Wave::Noise: s = noise.Next(); break;
        }
        // Adding up steps, rather than multiplying frequency by time, keeps the wave continuous
        // while the pitch moves.
        phase += dt;
        phase -= std::floor(phase);
        // Coefficients are refreshed every 16 samples, starting at sample 0, so they are set
        // before the first Step.
        if (v.filter.type != FilterType::None && i % 16 == 0)
            filter.Set(v.filter.type, Glide(v.filter.cutoff, v.filter.cutoffEnd, Sweep::Exponential, t / v.duration), v.filter.q, rate);
        if (v.filter.type != FilterType::None) s = filter.Step(s);
        const size_t at = first + i;
        if (loop) mix[at % mix.size()] += s * level * v.gain;
        else if (at < mix.size()) mix[at] += s * level * v.gain;
    }
}

// A loop is processed twice and only the second pass kept, so the filter's and the echo's state
// at the loop's start is the state at its end: no seam.
void MasterFilter(const Recipe& r, std::vector<double>& mix) {
    if (r.filter.type == FilterType::None) return;
    Biquad f;
    f.Set(r.filter.type, r.filter.cutoff, r.filter.q, r.sampleRate);
    if (r.loop)
        for (double s : mix) f.Step(s);
    for (double& s : mix) s = f.Step(s);
}

void MasterEcho(const Recipe& r, std::vector<double>& mix) {
    if (r.echo.delay <= 0 || r.echo.mix <= 0) return;
    const size_t d = std::max<size_t>(1, Samples(r.echo.delay, r.sampleRate));
    std::vector<double> line(d, 0.0);
    size_t pos = 0;
    auto step = [&](double x) {
        // The slot holds what was written d samples ago. With feedback 0.5 and mix 0.4, a single 1
        // returns as 0.4, 0.2, 0.1.
        const double delayed = line[pos];
        line[pos] = x + delayed * r.echo.feedback;
        pos = (pos + 1) % d;
        return x + delayed * r.echo.mix;
    };
    if (r.loop)
        for (double s : mix) step(s);
    for (double& s : mix) s = step(s);
}

}  // namespace

std::vector<float> Synth::Render(const Recipe& r) {
    double seconds = r.length;
    if (seconds <= 0) {
        for (const Voice& v : r.voices) seconds = std::max(seconds, v.start + v.duration + v.envelope.release);
        if (r.echo.delay > 0 && r.echo.mix > 0) seconds += r.echo.delay * 4;
    }
    // At least two samples keep the mean, the loop's modulo and the fade length below from
    // dividing by zero.
    std::vector<double> mix(std::max<size_t>(2, Samples(seconds, r.sampleRate)), 0.0);
    for (const Voice& v : r.voices) RenderVoice(v, r.sampleRate, r.loop, mix);
    MasterFilter(r, mix);
    MasterEcho(r, mix);

    // Remove any offset the filters and uneven waves left, then bring the loudest sample to the peak.
    double mean = 0;
    for (double s : mix) mean += s;
    mean /= static_cast<double>(mix.size());
    double loudest = 0;
    for (double& s : mix) {
        s -= mean;
        loudest = std::max(loudest, std::abs(s));
    }
    const double gain = loudest > 0 ? r.peak / loudest : 0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * gain);
    if (!r.loop) {
        // A one-shot starts and ends at silence, whatever pitch it is played at.
        const size_t n = std::min(out.size() / 2, std::max<size_t>(1, Samples(r.fade, r.sampleRate)));
        // n is at most half the clip, so the two fades never overlap.
        for (size_t i = 0; i < n; ++i) {
            const float w = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
            out[i] *= w;
            out[out.size() - 1 - i] *= w;
        }
    }
    return out;
}

}  // namespace Tools
