#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/ui/WorldMeshSource.h"

namespace Engine {

struct Sprite;

// A value drawn between two bounds for each particle (equal bounds: a constant).
struct RandomRange {
    float min = 0, max = 0;
    RandomRange() = default;
    RandomRange(float value) : min(value), max(value) {}
    RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of the system's duration
    int count = 0;
};

enum class ParticleSpace {
    Local,  // particles move with the node
    World,  // particles stay where they were emitted
};

// What a particle system emits; change it before Play (emission reads it every frame).
struct ParticleSettings {
    float duration = 1;  // one cycle of emission, seconds
    bool looping = false;
    bool playOnAwake = false;
    RandomRange startLifetime{1};
    RandomRange startSpeed{100};  // units per second
    RandomRange startSize{10};    // units
    RandomRange startRotation{0};  // degrees
    // Each particle's colour is drawn between these two (the same colour twice: a constant).
    Color startColor = Color::White();
    Color startColorOther = Color::White();
    // Times the board's gravity (9.81 m/s² at 100 units a metre); 0 for none.
    float gravityModifier = 0;
    int maxParticles = 500;
    ParticleSpace space = ParticleSpace::Local;
    bool unscaledTime = false;

    // Emission.
    float rateOverTime = 0;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // Shape: a circle; particles start inside it (on its edge when `fromEdge`) and fly outwards.
    float circleRadius = 0;
    float arcDegrees = 360;
    bool fromEdge = false;

    // Over the particle's life: colour multiplied from 1 towards this, size scaled by the curve (if any).
    Color endColorMultiplier = Color::White();
    AnimationCurve sizeOverLifetime;

    // The picture each particle is drawn with; null draws a plain square.
    std::shared_ptr<const Sprite> sprite;
    // 0: drawn from the game's random generator at each Play, so a seeded run repeats.
    uint64_t randomSeed = 0;
};

// One live particle, as the renderer draws it. Positions are in the simulation space
// (see ParticleSystem::SimulationToWorld).
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float size = 0;
    float startSize = 0;
    float rotation = 0;
    Color color;
    Color startColor;
    float age = 0;
    float lifetime = 1;
};

// Emits and moves particles: bursts at given times and a steady rate, over a duration that may
// loop; each particle has a lifetime, a speed, a start colour and size, flies out of a circle
// and falls under gravity. The simulation runs in the late update, after the node has moved.
class ParticleSystem final : public WorldMeshSource {
public:
    ParticleSystem();

    // A quad per live particle.
    void BuildWorldMesh(UIMesh& mesh) const override;

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }

    // Starts emitting from the beginning of the duration; a system that is already emitting goes on.
    void Play(bool withChildren = true);
    // Stops emitting; live particles fly out their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool IsEmitting() const { return _emitting; }
    // Emitting or with particles still alive.
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return _emitting || !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }
    double Time() const { return _time; }

    // For the renderer: the live particles and the map from the simulation space to the world.
    const std::vector<Particle>& Particles() const { return _particles; }
    Affine2 SimulationToWorld() const;

    // Advances the simulation by `delta` seconds; the late update calls it with the frame's delta.
    void Simulate(double delta);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Spawn();
    void Move(float dt);

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    Random _random;
    double _time = 0;
    double _pendingRate = 0;  // fractional particles owed by the steady rate
    bool _emitting = false;
    bool _burstsDueAtStart = false;
};

}  // namespace Engine
