/*
 * Builds UI meshes from a particle system and from a trail, then checks vertex counts, positions
 * and colours against values worked out by hand. The two components supply the state, the build
 * functions turn it into vertices and indices, and the canvas renderer is run once to see the same
 * particles arrive in a draw list.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/anim/EffectMeshes.h"

using namespace Engine;

TEST(EffectMeshes, AQuadPerParticleSizedAndColoured) {
    Runtime rt;
    Node* root = Node::Create("UIRoot");
    root->AddComponent<CanvasScaler>()->SetScreenSize({1080, 1920});
    Node* fx = Node::Create("fx", root);
    fx->SetLocalPosition({100, 200, 0});
    fx->SetLocalScale(2);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Settings().startSize = RandomRange{10};
    ps->Settings().startSpeed = RandomRange{0};
    ps->Settings().startColor = ps->Settings().startColorOther = Color{1, 0.5f, 0, 1};
    ps->Emit(5);

    UIMesh mesh;
    BuildParticleMesh(*ps, mesh);
    ASSERT_EQ(mesh.indices.size(), 5u * 6);
    // Emitted at the node, in its space: centred on (100, 200), 10 units wide times the node's scale.
    const Vec2 lo = mesh.vertices[0].position, hi = mesh.vertices[2].position;
    EXPECT_NEAR((lo.x + hi.x) / 2, 100, 1e-3);
    EXPECT_NEAR((lo.y + hi.y) / 2, 200, 1e-3);
    // Corners 0 and 2 are opposite, so their distance is the diagonal: size 10 at scale 2 gives a
    // side of 20 and a diagonal of about 28.28.
    EXPECT_NEAR(Vec2::Distance(lo, hi), 20 * std::sqrt(2.0f), 1e-3);
    EXPECT_EQ(mesh.vertices[0].color, (Color{1, 0.5f, 0, 1}));

    // The canvas renderer draws them with the rest of the UI.
    CanvasRenderer renderer;
    DrawList list;
    renderer.Build(rt.GetScene(), list);
    EXPECT_EQ(list.QuadCount(), 5u);
}

TEST(EffectMeshes, TrailRibbonFollowsItsPoints) {
    Runtime rt;
    Node* n = Node::Create("ball");
    auto* trail = n->AddComponent<TrailRenderer>();
    trail->SetWidths(20, 20);
    trail->SetMinVertexDistance(0);
    for (int i = 0; i < 4; ++i) {
        n->SetLocalPosition({static_cast<float>(i) * 50, 0, 0});
        trail->Advance(0.01);
    }
    ASSERT_GE(trail->PointCount(), 2u);
    UIMesh mesh;
    BuildTrailMesh(*trail, mesh);
    EXPECT_EQ(mesh.vertices.size(), trail->PointCount() * 2);
    // Each point gives two vertices and each gap between neighbours one quad, so 4 points would
    // make 8 vertices and 18 indices.
    EXPECT_EQ(mesh.indices.size(), (trail->PointCount() - 1) * 6);
    // A ribbon along x: its edges lie half the width above and below the path.
    for (const UIVertex& v : mesh.vertices) EXPECT_NEAR(std::abs(v.position.y), trail->Points()[0].width / 2, 1e-3);
}
