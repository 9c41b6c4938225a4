/*
 * Turns simulated effects into textured geometry in world space. Both builders clear the mesh they
 * are given, stop there when nothing can be drawn, take texture coordinates from the same sprite
 * helper, and then append vertices point by point. Neither changes the effect it reads, so a mesh
 * is a snapshot of its current state.
 */
#include "engine/anim/EffectMeshes.h"

#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/assets/SpriteAtlas.h"

namespace Engine {
namespace {

// The sprite's texture rectangle (top-left origin), or the whole of a plain white texture.
Rect UVRect(const Sprite* s) {
    // A page without size would divide by zero below.
    if (!s || !s->page || s->page->width <= 0 || s->page->height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(s->page->width), h = static_cast<float>(s->page->height);
    // A 32 by 32 sprite at (64, 0) on a 256 by 128 page gives position (0.25, 0) and size (0.125,
    // 0.25).
    return {{s->rect.position.x / w, s->rect.position.y / h}, {s->rect.size.x / w, s->rect.size.y / h}};
}

}  // namespace

void BuildParticleMesh(const ParticleSystem& system, UIMesh& mesh) {
    mesh.Clear();
    const auto& particles = system.Particles();
    if (particles.empty()) return;
    const auto& sprite = system.Settings().sprite;
    if (sprite) mesh.texture = sprite->page;
    const Rect uv = UVRect(sprite.get());
    const Affine2 toWorld = system.SimulationToWorld();
    // Sizes scale with the simulation space (a local-space system on a scaled node).
    const float spaceScale = std::sqrt(std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
    for (const Particle& p : particles) {
        const Vec2 centre = toWorld.Apply(p.position);
        // A space scaled 2 by 8 has determinant 16, so sizes grow by its root, 4.
        const float half = p.size * spaceScale * 0.5f;
        const float r = p.rotation * kDeg2Rad;
        const Vec2 ax{std::cos(r) * half, std::sin(r) * half};
        // This is ax turned a quarter circle; at size 10, unrotated and unscaled, the two are (5,
        // 0) and (0, 5).
        const Vec2 ay{-ax.y, ax.x};
        const Color c = p.color;
        // v grows downwards while y grows upwards, so the lower corners take the larger v.
        mesh.AddQuad({UIVertex{centre - ax - ay, {uv.position.x, uv.position.y + uv.size.y}, c},
                      UIVertex{centre - ax + ay, {uv.position.x, uv.position.y}, c},
                      UIVertex{centre + ax + ay, {uv.position.x + uv.size.x, uv.position.y}, c},
                      UIVertex{centre + ax - ay, {uv.position.x + uv.size.x, uv.position.y + uv.size.y}, c}});
    }
}

void BuildTrailMesh(const TrailRenderer& trail, UIMesh& mesh) {
    mesh.Clear();
    const auto& points = trail.Points();
    const size_t n = points.size();
    // One point has no direction, and the texture step below divides by n - 1.
    if (n < 2) return;
    if (trail.GetSprite()) mesh.texture = trail.GetSprite()->page;
    const Rect uv = UVRect(trail.GetSprite().get());
    for (size_t i = 0; i < n; ++i) {
        // The ribbon's direction at a point: towards the next one, from the previous one at the end.
        const Vec2 a = points[i == 0 ? 0 : i - 1].position, b = points[i + 1 < n ? i + 1 : n - 1].position;
        Vec2 dir = b - a;
        const float len = dir.Length();
        dir = len > 1e-4f ? dir / len : Vec2{1, 0};
        const Vec2 side = Vec2{-dir.y, dir.x} * (points[i].width * 0.5f);
        const float u = uv.position.x + uv.size.x * static_cast<float>(i) / static_cast<float>(n - 1);
        mesh.vertices.push_back({points[i].position - side, {u, uv.position.y + uv.size.y}, points[i].color});
        mesh.vertices.push_back({points[i].position + side, {u, uv.position.y}, points[i].color});
        if (i + 1 < n) {
            // Each point adds two vertices, so segment 1 starts at k = 2 and is drawn as 2, 3, 5
            // and 2, 5, 4.
            const auto k = static_cast<uint32_t>(i * 2);
            const uint32_t quad[6] = {k, k + 1, k + 3, k, k + 3, k + 2};
            mesh.indices.insert(mesh.indices.end(), quad, quad + 6);
        }
    }
}

}  // namespace Engine
