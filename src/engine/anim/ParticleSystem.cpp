/*
 * Simulates particles in steps. Each step first ages and moves the particles already alive, then
 * works out which bursts and how much of the steady rate fall due, and spawns those with random
 * values from the system's own generator, seeded at Play. Bursts follow a clock that wraps at the
 * duration, while the rate carries its fraction from step to step. Stop ends emission alone unless
 * told to clear, so live particles can finish their lifetimes.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/EffectMeshes.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
constexpr float kBoardGravity = 9.81f * 100.0f;  // units per second², as the physics world uses
constexpr double kEpsilon = 1e-7;

// Equal bounds take no number from the generator, so making a setting constant shifts what later
// draws get.
float Draw(Random& random, const RandomRange& r) { return r.min == r.max ? r.min : random.Range(r.min, r.max); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

ParticleSystem::ParticleSystem() { SetFrameCalls(false, true); }

void ParticleSystem::BuildWorldMesh(UIMesh& mesh) const { BuildParticleMesh(*this, mesh); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !GetNode()) return {this};
    return GetNode()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) {
        if (system->_emitting) continue;
        // A set seed gives the same sequence at each Play; 0 takes one from the shared generator.
        system->_random.Seed(system->_settings.randomSeed ? system->_settings.randomSeed : Random::Effects().Next());
        system->_time = 0;
        system->_pendingRate = 0;
        system->_emitting = true;
        // Without this the first step would leave out its starting moment, and bursts at time 0
        // with it.
        system->_burstsDueAtStart = true;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* system : Family(withChildren)) {
        system->_emitting = false;
        if (clear) system->_particles.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* system : Family(withChildren)) system->_particles.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (IsPlaying()) return true;
    if (!withChildren || !GetNode()) return false;
    for (const ParticleSystem* system : GetNode()->GetComponentsInChildren<ParticleSystem>(true))
        if (system->IsPlaying()) return true;
    return false;
}

Affine2 ParticleSystem::SimulationToWorld() const {
    if (_settings.space == ParticleSpace::World || !GetNode()) return {};
    return GetNode()->LocalToWorld();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the limit new particles are dropped, not queued.
    if (static_cast<int>(_particles.size()) >= std::max(0, _settings.maxParticles)) return;
    const ParticleSettings& s = _settings;
    Particle p;
    const float angle = _random.Range(0.0f, std::clamp(s.arcDegrees, 0.0f, 360.0f)) * kDeg2Rad;
    const Vec2 direction{std::cos(angle), std::sin(angle)};
    // The square root spreads starts evenly over the disc instead of crowding the centre.
    const float radius = s.fromEdge ? s.circleRadius : s.circleRadius * std::sqrt(_random.Value());
    Vec2 position = direction * radius;
    Vec2 velocity = direction * Draw(_random, s.startSpeed);
    // World-space particles take the node's transform once, at birth, so later moves of the node
    // leave them behind.
    if (s.space == ParticleSpace::World && GetNode()) {
        const Affine2 toWorld = GetNode()->LocalToWorld();
        position = toWorld.Apply(position);
        const Vec2 turned = toWorld.ApplyVector(direction);
        const float length = turned.Length();
        // Dividing by the length keeps the node's scale out of the speed; a node scaled to zero
        // keeps the unturned direction.
        velocity = (length > 0 ? turned / length : direction) * velocity.Length();
    }
    p.position = position;
    p.velocity = velocity;
    // The minimum keeps the age ratio in Move from dividing by zero.
    p.lifetime = std::max(1e-3f, Draw(_random, s.startLifetime));
    p.startSize = p.size = std::max(0.0f, Draw(_random, s.startSize));
    p.rotation = Draw(_random, s.startRotation);
    p.startColor = p.color = s.startColor == s.startColorOther ? s.startColor
                                                                : Color::Lerp(s.startColor, s.startColorOther, _random.Value());
    if (!s.sizeOverLifetime.Empty()) p.size = p.startSize * s.sizeOverLifetime.Evaluate(0);
    _particles.push_back(p);
}

void ParticleSystem::Move(float dt) {
    Vec2 gravity{0, -kBoardGravity * _settings.gravityModifier};
    // In local space the board's "down" has to be turned into the node's frame.
    if (_settings.space == ParticleSpace::Local && GetNode() && _settings.gravityModifier != 0)
        gravity = GetNode()->WorldToLocal().ApplyVector(gravity);
    for (auto& p : _particles) {
        p.age += dt;
        // Velocity changes before position: with gravityModifier 1 and dt 0.1 in world space, a
        // particle at rest gains 98.1 units per second and falls 9.81 units in that same step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float life = Clamp01(p.age / p.lifetime);
        p.color = Multiply(p.startColor, Color::Lerp(Color::White(), _settings.endColorMultiplier, life));
        if (!_settings.sizeOverLifetime.Empty()) p.size = p.startSize * _settings.sizeOverLifetime.Evaluate(life);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Simulate(double delta) {
    if (delta < 0) delta = 0;
    // Moving comes before emission, so new particles are first seen at their starting point with
    // age 0.
    Move(static_cast<float>(delta));
    if (!_emitting) return;

    const ParticleSettings& s = _settings;
    const double duration = std::max(1e-3f, s.duration);
    double from = _time;
    double to = _time + delta;
    bool includeFrom = _burstsDueAtStart;
    _burstsDueAtStart = false;
    // Bursts due in [from, to), cycle by cycle.
    for (int cycles = 0; cycles < 1000; ++cycles) {
        const double end = std::min(to, duration);
        for (const auto& b : s.bursts) {
            // A step takes a burst up to its end within the tolerance, and a step going on from
            // that point refuses it by the same test, so it does not fire twice.
            const bool after = includeFrom ? b.time + kEpsilon >= from : b.time - kEpsilon > from;
            if (after && b.time - kEpsilon <= end) Emit(b.count);
        }
        if (to + kEpsilon < duration) break;
        if (!s.looping) {
            _emitting = false;
            break;
        }
        // With duration 1, time 0.9 and a step of 0.3, `to` drops from 1.2 to 0.2 and the next
        // pass takes bursts from 0 to 0.2.
        to -= duration;
        from = 0;
        includeFrom = true;
        if (to < kEpsilon) break;
    }
    _time = _emitting ? std::max(0.0, to) : duration;
    if (s.rateOverTime > 0) {
        _pendingRate += s.rateOverTime * delta;
        const int n = static_cast<int>(std::floor(_pendingRate + kEpsilon));
        // At 50 per second and a step of 1/60, 0.83 is owed and nothing spawns; the next step owes
        // 1.67, spawns one and keeps 0.67.
        _pendingRate -= n;
        Emit(n);
    }
}

void ParticleSystem::OnEnable() {
    if (_settings.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    _emitting = false;
    _particles.clear();
}

void ParticleSystem::LateUpdate() { Simulate(_settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace Engine
