// The world transforms and rectangles a node keeps between changes must always be what working
// them out afresh from the layout fields gives, bit for bit, whatever moved in the meantime.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// The layout rules, worked out from the public fields with nothing kept.
Rect FreshRect(const Node* n) {
    const Vec2 parentSize = n->Parent() ? FreshRect(n->Parent()).size : Vec2{};
    const Vec2 size = Vec2::Scale(parentSize, n->AnchorMax() - n->AnchorMin()) + n->SizeDelta();
    return {-Vec2::Scale(n->Pivot(), size), size};
}

Affine2 FreshWorld(const Node* n) {
    Vec2 reference{};
    if (const Node* p = n->Parent()) {
        const Rect pr = FreshRect(p);
        const Vec2 anchor{Lerp(n->AnchorMin().x, n->AnchorMax().x, n->Pivot().x),
                          Lerp(n->AnchorMin().y, n->AnchorMax().y, n->Pivot().y)};
        reference = pr.position + Vec2::Scale(pr.size, anchor);
    }
    const Affine2 local =
        Affine2::TRS(reference + n->AnchoredPosition(), n->LocalRotation(), {n->LocalScale().x, n->LocalScale().y});
    return n->Parent() ? FreshWorld(n->Parent()) * local : local;
}

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// Bit for bit, so that a kept value that differs only in the sign of a zero is caught too.
void ExpectSame(const Affine2& kept, const Affine2& fresh, const std::string& where) {
    const float k[6] = {kept.a, kept.b, kept.c, kept.d, kept.tx, kept.ty};
    const float f[6] = {fresh.a, fresh.b, fresh.c, fresh.d, fresh.tx, fresh.ty};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(Bits(k[i]), Bits(f[i])) << where << " element " << i << ": " << k[i] << " vs " << f[i];
}

void ExpectSame(Vec2 kept, Vec2 fresh, const std::string& where) {
    ASSERT_EQ(Bits(kept.x), Bits(fresh.x)) << where << " x: " << kept.x << " vs " << fresh.x;
    ASSERT_EQ(Bits(kept.y), Bits(fresh.y)) << where << " y: " << kept.y << " vs " << fresh.y;
}

void ExpectNodeFresh(const Node* n) {
    const std::string where = n->Path();
    ExpectSame(n->LocalToWorld(), FreshWorld(n), where + " world");
    const Rect rect = n->GetRect(), fresh = FreshRect(n);
    ExpectSame(rect.position, fresh.position, where + " rect position");
    ExpectSame(rect.size, fresh.size, where + " rect size");
    ExpectSame(n->WorldToLocal().Apply({13, -7}), FreshWorld(n).Inverse().Apply({13, -7}), where + " inverse");
    const auto corners = n->GetWorldCorners();
    ExpectSame(corners[2].XY(), FreshWorld(n).Apply(fresh.Max()), where + " corner");
}

class MovingHierarchy : public ::testing::Test {
protected:
    Node* Pick() { return nodes[static_cast<size_t>(rng.Range(0, static_cast<int>(nodes.size())))].Get(); }
    float Any(float range) { return rng.Range(-range, range); }
    Vec2 AnyVec(float range) { return {Any(range), Any(range)}; }
    Vec2 AnyFraction() { return {rng.Value(), rng.Value()}; }
    float AnyAngle() {
        // Zeros of both signs as often as turns: an unturned node takes a shortcut.
        switch (rng.Range(0, 4)) {
            case 0: return 0.0f;
            case 1: return -0.0f;
            default: return Any(400);
        }
    }

    // Changes one thing about one node, the way play does: moves, turns, scales, anchors,
    // resizes, moves under another parent, adds a child, reorders, hides.
    void ChangeSomething() {
        Node* n = Pick();
        switch (rng.Range(0, 14)) {
            case 0: n->SetLocalPosition({AnyVec(300), Any(5)}); break;
            case 1: n->SetAnchoredPosition(AnyVec(300)); break;
            case 2: n->SetLocalRotation(AnyAngle()); break;
            case 3: n->SetLocalScale(Vec3{rng.Range(0.2f, 2.0f), rng.Range(0.2f, 2.0f), 1}); break;
            case 4: n->SetLocalScale(rng.Range(-2.0f, 2.0f)); break;
            case 5: n->SetAnchorMin(AnyFraction()); break;
            case 6: n->SetAnchorMax(AnyFraction()); break;
            case 7: n->SetAnchors(AnyFraction(), AnyFraction()); break;
            case 8: n->SetPivot(AnyFraction()); break;
            case 9: n->SetSizeDelta(AnyVec(500)); break;
            case 10: n->SetSize({rng.Range(0.0f, 800.0f), rng.Range(0.0f, 800.0f)}); break;
            case 11: n->SetWorldPosition({AnyVec(600), 0}); break;
            case 12: {
                Node* parent = rng.Range(0, 6) == 0 ? nullptr : Pick();
                n->SetParent(parent, rng.Range(0, 2) == 0);  // refused (logged) into its own subtree
                break;
            }
            default:
                if (nodes.size() < 40) {
                    Node* child = Node::Create("n" + std::to_string(made++), n);
                    child->SetAnchoredPosition(AnyVec(100));
                    nodes.emplace_back(child);
                } else {
                    n->SetSiblingIndex(0);
                    n->SetActive(!n->ActiveSelf());
                }
                break;
        }
    }

    Runtime runtime;
    Random rng{20261225};
    std::vector<Ref<Node>> nodes;
    int made = 0;
};

TEST_F(MovingHierarchy, KeptTransformsEqualFreshOnesOverAMovingHierarchy) {
    Node* root = Node::Create("root");
    root->SetSizeDelta({1080, 1920});
    nodes.emplace_back(root);
    for (int i = 0; i < 12; ++i) {
        Node* child = Node::Create("n" + std::to_string(made++), Pick());
        child->SetSizeDelta(AnyVec(400));
        child->SetAnchoredPosition(AnyVec(200));
        nodes.emplace_back(child);
    }
    for (int step = 0; step < 4000; ++step) {
        ChangeSomething();
        // Reading a few nodes in between keeps some results: a later change above them must
        // drop those, which is where a missed mark would show.
        for (int i = 0; i < 3; ++i) {
            const Node* n = Pick();
            (void)n->LocalToWorld();
            (void)n->GetRect();
        }
        if (step % 25 == 0)
            for (const auto& ref : nodes) {
                ExpectNodeFresh(ref.Get());
                if (HasFatalFailure()) return;
            }
    }
    for (const auto& ref : nodes) ExpectNodeFresh(ref.Get());
}

TEST(TransformCache, AChildMadeOrMovedUnderAKeptParentFollowsIt) {
    Runtime runtime;
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    a->SetLocalPosition({100, 0, 0});
    b->SetLocalPosition({0, 50, 0});
    b->SetLocalRotation(90);
    Node* child = Node::Create("child", a);
    child->SetAnchoredPosition({10, 0});
    EXPECT_FLOAT_EQ(child->WorldPosition().x, 110);
    a->SetLocalPosition({200, 0, 0});
    EXPECT_FLOAT_EQ(child->WorldPosition().x, 210) << "the parent moved after the child's transform was kept";
    child->SetParent(b, false);
    EXPECT_NEAR(child->WorldPosition().x, 0, 1e-4f);
    EXPECT_NEAR(child->WorldPosition().y, 60, 1e-4f) << "moved under a turned parent";
    b->SetSizeDelta({400, 400});
    child->SetAnchors({1, 1}, {1, 1});  // a child anchored at its parent's corner follows the size
    EXPECT_NEAR(child->WorldPosition().x, -200, 1e-3f);
    b->SetSizeDelta({200, 200});
    EXPECT_NEAR(child->WorldPosition().x, -100, 1e-3f) << "the parent's rectangle changed";
}

// An unturned node skips the sine and cosine; the result must be what they would give.
TEST(TransformCache, UnturnedMatricesAreTheTrigonometricOnes) {
    for (const float degrees : {0.0f, -0.0f, 1e-30f, -1e-30f, 90.0f, 360.0f})
        for (const Vec2 scale : {Vec2{1, 1}, Vec2{-2, 0.5f}, Vec2{0, -0.0f}}) {
            const float r = degrees * kDeg2Rad;
            const float cs = std::cos(r), sn = std::sin(r);
            const Affine2 expected{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, 3, 4};
            ExpectSame(Affine2::TRS({3, 4}, degrees, scale), expected, "rotation " + std::to_string(degrees));
        }
}

}  // namespace
