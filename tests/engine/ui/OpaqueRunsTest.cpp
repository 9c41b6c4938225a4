// Which parts of graphics the canvas renderer marks to be drawn without blending: only fully
// opaque texels in a fully opaque colour, through a shader that keeps the alpha, over enough of
// the screen to pay for a batch of their own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"

using namespace Engine;

namespace {

// White stands for an image with no sprite at all; the test below never passes it to MakeSprite,
// which would return a fully opaque sprite for it.
enum class Picture { White, Opaque, OneClearTexel, OpaqueCentre };

// A 32 x 32 sprite with 8-pixel borders on its own page.
std::shared_ptr<const Sprite> MakeSprite(Picture p) {
    // The page starts with its bytes all at 255, opaque white, so the pictures differ in their
    // alpha alone.
    auto page = std::make_shared<ImageData>();
    page->width = page->height = 32;
    page->rgba.assign(32 * 32 * 4, 255);
    // Gives a writable reference to a texel's fourth byte: for (5, 20) that is (20 * 32 + 5) * 4 +
    // 3 = 2583.
    auto alpha = [&](int x, int y) -> uint8_t& { return page->rgba[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
    // With 8-pixel borders the centre covers 8 to 23 on both axes, so this texel lies in a side
    // border and leaves the centre opaque.
    if (p == Picture::OneClearTexel) alpha(5, 20) = 0;
    // Rows 0 to 3 lose 4, 3, 2 and 1 texels, ten in all, which stay inside one 8 x 8 corner and do
    // not reach the centre.
    if (p == Picture::OpaqueCentre)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4 - y; ++x) alpha(x, y) = 0;  // a rounded corner
    std::vector<AssetError> errors;
    auto atlas = SpriteAtlas::Parse(
        nlohmann::json::parse(R"({"page": "p.png", "frames": {"s": {"rect": [0, 0, 32, 32], "border": [8, 8, 8, 8]}}})"),
        page, "atlas", "common", "common/atlas.atlas.json", "p.png", errors);
    // A failed parse gives a null sprite and drops the collected errors; the caller has to check
    // the result.
    return atlas ? atlas->GetSprite("s") : nullptr;
}

// One draw command reduced to what the cases compare. A quad takes 6 indices, so a nine-part
// sliced sprite adds up to 54.
struct Batch {
    bool opaque;
    uint32_t indices;
    bool operator==(const Batch&) const = default;
};

}  // namespace

// Builds a fresh scene for each case, draws it, and compares the order, blending and index count
// of the commands. The sliced cases show that the decision is made per part: the centre can be one
// opaque quad of 6 indices, followed by the eight border quads with 48.
TEST(CanvasRenderer, OnlyOpaqueTexelsInAnOpaqueColourOverEnoughScreenAreDrawnWithoutBlending) {
    struct Case {
        const char* what;
        Picture picture;
        bool sliced = false;
        Vec2 size{300, 200};
        float alpha = 1, tintAlpha = 1, groupAlpha = 1;
        const char* shader = nullptr;
        std::vector<Batch> runs;
    };
    // The sizes bracket the screen cost: 300 x 200 is enough for an opaque batch and 150 x 150 is
    // not. At 300 x 80 the sliced centre is too small to be split off, so its nine quads stay
    // together as one blended run of 54.
    const Case cases[] = {
        {"a plain white rectangle", Picture::White, false, {300, 200}, 1, 1, 1, nullptr, {{true, 6}}},
        {"an opaque sprite", Picture::Opaque, false, {300, 200}, 1, 1, 1, nullptr, {{true, 6}}},
        {"an opaque sprite in grey", Picture::Opaque, false, {300, 200}, 1, 1, 1, "UI/Default Grey", {{true, 6}}},
        {"a sprite with one clear texel", Picture::OneClearTexel, false, {300, 200}, 1, 1, 1, nullptr, {{false, 6}}},
        {"a translucent colour", Picture::Opaque, false, {300, 200}, 0.99f, 1, 1, nullptr, {{false, 6}}},
        {"a translucent tint", Picture::White, false, {300, 200}, 1, 0.5f, 1, nullptr, {{false, 6}}},
        {"in a translucent group", Picture::White, false, {300, 200}, 1, 1, 0.9f, nullptr, {{false, 6}}},
        {"the circle cut-out", Picture::White, false, {300, 200}, 1, 1, 1, "Unlit/image_circle", {{false, 6}}},
        {"too small to pay for a batch", Picture::White, false, {150, 150}, 1, 1, 1, nullptr, {{false, 6}}},
        {"a sliced sprite's opaque centre first", Picture::OpaqueCentre, true, {300, 200}, 1, 1, 1, nullptr,
         {{true, 6}, {false, 48}}},
        {"a sliced sprite whose centre is too small", Picture::OpaqueCentre, true, {300, 80}, 1, 1, 1, nullptr,
         {{false, 54}}},
        {"a sliced sprite with a clear texel in a border", Picture::OneClearTexel, true, {300, 200}, 1, 1, 1, nullptr,
         {{true, 6}, {false, 48}}},
        {"a sliced sprite opaque all over", Picture::Opaque, true, {300, 200}, 1, 1, 1, nullptr, {{true, 54}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before the nodes, which join its scene without being handed it; a new one per
        // case keeps earlier images out of the draw list.
        Runtime rt;
        Node* root = Node::Create("UIRoot");
        root->AddComponent<CanvasScaler>()->SetScreenSize({1080, 1920});
        Node* node = Node::Create("img", root);
        node->SetSizeDelta(c.size);
        // The group sits on the root, not on the image, so its alpha has to reach the image
        // through the hierarchy.
        if (c.groupAlpha < 1) root->AddComponent<CanvasGroup>()->SetAlpha(c.groupAlpha);
        Image* image = node->AddComponent<Image>();
        if (c.picture != Picture::White) {
            auto sprite = MakeSprite(c.picture);
            // A failure here ends the whole test, so the cases after it do not run.
            ASSERT_TRUE(sprite);
            image->SetSprite(sprite);
        }
        if (c.sliced) image->SetType(Image::Type::Sliced);
        image->SetColor({1, 1, 1, c.alpha});
        image->SetTint({1, 1, 1, c.tintAlpha});
        // Declared outside the condition so that the material lives until the case has been built
        // and compared.
        std::shared_ptr<Material> material;
        if (c.shader) image->SetMaterial(material = Material::Create(c.shader));

        CanvasRenderer r;
        DrawList list;
        r.Build(rt.GetScene(), list);
        std::vector<Batch> runs;
        for (const DrawCommand& cmd : list.Commands()) runs.push_back({cmd.state.opaque, cmd.indexCount});
        EXPECT_EQ(runs, c.runs);
    }
}

// Three 200 x 200 boxes centred at x = -300, 0 and 300 have gaps of 100 between them. They merge
// into one opaque command with 3 * 6 = 18 indices and 3 * 4 = 12 vertices.
TEST(CanvasRenderer, OpaqueGraphicsOneAfterAnotherShareABatch) {
    Runtime rt;
    Node* root = Node::Create("UIRoot");
    root->AddComponent<CanvasScaler>()->SetScreenSize({1080, 1920});
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::Create("box", root);
        n->SetAnchoredPosition({-300.0f + 300 * i, 0});
        n->SetSizeDelta({200, 200});
        n->AddComponent<Image>();
    }
    CanvasRenderer r;
    DrawList list;
    r.Build(rt.GetScene(), list);
    // Has to stop the test on failure, because the next lines index the first command.
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_TRUE(list.Commands()[0].state.opaque);
    EXPECT_EQ(list.Commands()[0].indexCount, 18u);
    EXPECT_EQ(list.Vertices().size(), 12u);
}
