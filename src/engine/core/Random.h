#pragma once

#include <cstdint>
#include <random>

namespace Engine {

// A seeded random generator. `Random::Global()` is the one game code draws from;
// `--seed N` seeds it so that every draw of a run is repeatable.
class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDu) { Seed(seed); }

    void Seed(uint64_t seed) {
        _seed = seed;
        _engine.seed(seed);
    }
    uint64_t CurrentSeed() const { return _seed; }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return minInclusive + static_cast<int>(Next() % static_cast<uint64_t>(maxExclusive - minInclusive));
    }
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value();
    }
    // Float in [0, 1].
    float Value() { return static_cast<float>(static_cast<double>(Next() >> 11) * (1.0 / 9007199254740991.0)); }
    uint64_t Next() { return _engine(); }

    static Random& Global();
    // The draws of visual effects (particles), apart from the game's: how many effects play never
    // changes what the game draws next. `--seed` seeds both.
    static Random& Effects();

private:
    std::mt19937_64 _engine;
    uint64_t _seed = 0;
};

}  // namespace Engine
