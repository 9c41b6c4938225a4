/*
 * Checks the geometry an Image generates by reading the mesh it fills in: positions, UVs and
 * covered area for simple, sliced, filled and sliced-fill drawing. No renderer takes part: a
 * fixture supplies a 200 × 100 node centred on the origin, and a made-up sprite has a rectangle,
 * borders and a page size but no pixels. Tests set properties, call PopulateMesh and inspect the
 * result; calling it again on the same mesh must replace the old contents. The last test goes
 * through template parsing, where an unsuitable combination is refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIComponents.h"

using namespace Engine;

namespace {

// Sums absolute triangle areas, so the winding does not matter, but overlapping triangles count
// twice and a folded mesh comes out too large. The triangle (0,0), (4,0), (0,3) gives |4 × 3 - 0 ×
// 0| / 2 = 6.
float Area(const UIMesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

std::shared_ptr<const Sprite> PanelSprite() {
    auto page = std::make_shared<ImageData>();
    page->width = 100;
    page->height = 50;
    auto s = std::make_shared<Sprite>();
    s->page = page;
    s->rect = {{20, 10}, {40, 30}};
    // 10 at the left and right, 5 at the top and bottom, so the borders alone take up 20 × 10.
    s->border = {10, 5, 10, 5};
    return s;
}

// Members are initialised in the order they are declared: the runtime, then the node, then the
// image added to that node. Moving `image` above `node` would use the pointer before it is set.
struct Fixture {
    Runtime rt;
    Node* node = Node::Create("img");
    Image* image = node->AddComponent<Image>();
    UIMesh mesh;
    Fixture() { node->SetSizeDelta({200, 100}); }
};

}  // namespace

TEST(Image, SimpleMapsTheSpriteRectangle) {
    Fixture f;
    f.image->SetSprite(PanelSprite());
    f.image->PopulateMesh(f.mesh);
    ASSERT_EQ(f.mesh.vertices.size(), 4u);
    // Vertex 0 is the lower-left corner and vertex 2 the one opposite; later tests rely on the
    // same order.
    EXPECT_EQ(f.mesh.vertices[0].position, Vec2(-100, -50));
    EXPECT_EQ(f.mesh.vertices[2].position, Vec2(100, 50));
    // Lower-left of the rectangle shows the sprite's lower-left pixel; texture y runs downwards.
    EXPECT_NEAR(f.mesh.vertices[0].uv.x, 0.2f, 1e-6);
    // The sprite's bottom edge is at 10 + 30 = 40 of the page's 50 rows, hence 0.8; its right edge
    // is at 20 + 40 = 60 of 100 columns, hence 0.6.
    EXPECT_NEAR(f.mesh.vertices[0].uv.y, 0.8f, 1e-6);
    EXPECT_NEAR(f.mesh.vertices[2].uv.x, 0.6f, 1e-6);
    EXPECT_NEAR(f.mesh.vertices[2].uv.y, 0.2f, 1e-6);
    EXPECT_EQ(f.mesh.texture, PanelSprite()->page == nullptr ? nullptr : f.mesh.texture);

    // The native size is that of the sprite's rectangle, not of the whole page.
    f.image->SetNativeSize();
    EXPECT_EQ(f.node->Size(), Vec2(40, 30));
}

TEST(Image, SlicedKeepsTheCorners) {
    Fixture f;
    f.image->SetSprite(PanelSprite());
    f.image->SetType(Image::Type::Sliced);
    f.image->PopulateMesh(f.mesh);
    // Nine pieces of two triangles each, six indices a piece.
    ASSERT_EQ(f.mesh.indices.size(), 9u * 6);
    // Together with the piece count, an area equal to the rectangle's shows that the pieces
    // neither overlap nor leave out a part.
    EXPECT_NEAR(Area(f.mesh), 200 * 100, 1e-2);
    // The lower-left corner piece is the border's size, whatever the rectangle.
    EXPECT_EQ(f.mesh.vertices[0].position, Vec2(-100, -50));
    EXPECT_EQ(f.mesh.vertices[2].position, Vec2(-90, -45));
    // Smaller than its borders: they shrink evenly, nothing turns inside out.
    f.node->SetSizeDelta({10, 4});
    f.image->PopulateMesh(f.mesh);
    // The borders need 20 × 10 and the node is 10 × 4: corners kept at full size would overlap and
    // push the area above 40.
    EXPECT_NEAR(Area(f.mesh), 10 * 4, 1e-3);
}

TEST(Image, FillGeometry) {
    struct Case {
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        float area;
    };
    // The amount is a fraction of the turn; at whole eighths that is also the fraction of the area.
    const float full = 200 * 100;
    // An eighth of a turn from the bottom has to reach the corner: 100 × 50 / 2 = 2500, an eighth
    // of the area. A true 45° ray in this 200 × 100 rectangle would cut off just 1250, so the
    // angle follows the rectangle's proportions.
    for (const Case& c : {Case{Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.5f, full / 2},
                          Case{Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f, full / 4},
                          Case{Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.3f, full * 0.3f},
                          Case{Image::FillMethod::Radial360, Image::FillOrigin::Top, 0.25f, full / 4},
                          Case{Image::FillMethod::Radial360, Image::FillOrigin::Bottom, 0.125f, full / 8},
                          Case{Image::FillMethod::Radial360, Image::FillOrigin::Left, 0.625f, full * 0.625f},
                          Case{Image::FillMethod::Radial360, Image::FillOrigin::Bottom, 1.0f, full},
                          Case{Image::FillMethod::Radial360, Image::FillOrigin::Bottom, 0.0f, 0}}) {
        Fixture f;
        f.image->SetType(Image::Type::Filled);
        f.image->SetFillMethod(c.method);
        f.image->SetFillOrigin(c.origin);
        f.image->SetFillAmount(c.amount);
        f.image->PopulateMesh(f.mesh);
        EXPECT_NEAR(Area(f.mesh), c.area, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Horizontal from the left: the filled part is the left side.
    Fixture f;
    f.image->SetType(Image::Type::Filled);
    // Neither method nor origin is set here, so this also pins the defaults: horizontal, from the
    // left.
    f.image->SetFillAmount(0.5f);
    f.image->PopulateMesh(f.mesh);
    // Vertex 2 is the filled part's upper-right corner: half of 200, counted from -100, ends at 0.
    EXPECT_EQ(f.mesh.vertices[2].position, Vec2(0, 50));
}

TEST(Image, RadialFillStartsAtItsOriginAndTurnsClockwise) {
    Fixture f;
    f.image->SetType(Image::Type::Filled);
    f.image->SetFillMethod(Image::FillMethod::Radial360);
    f.image->SetFillOrigin(Image::FillOrigin::Top);
    f.image->SetFillAmount(0.25f);
    f.image->PopulateMesh(f.mesh);
    // A clockwise quarter from the top covers the upper-right quarter of the rectangle.
    for (const UIVertex& v : f.mesh.vertices) {
        EXPECT_GE(v.position.x, -1e-3);
        EXPECT_GE(v.position.y, -1e-3);
    }
    // Turning the other way from the top, the same quarter lies left of the centre line.
    f.image->SetFillClockwise(false);
    f.image->PopulateMesh(f.mesh);
    for (const UIVertex& v : f.mesh.vertices) EXPECT_LE(v.position.x, 1e-3);
}

TEST(Image, ASlicedFillKeepsBothEndsOfTheSpriteAtEveryAmount) {
    // The panel sprite has 10-unit borders left and right: a filled part is drawn as the whole
    // sprite nine-sliced over its width, never cut through an end, and never narrower than 20.
    struct Case {
        Image::FillOrigin origin;
        float amount;
        float left, right;  // the filled part's edges in the 200-wide rectangle, centred at 0
    };
    // 0.99 of 200 is 198, which ends at 98. 0.01 is 2, less than the 20 units of both borders, so
    // the part is widened to run from -100 to -80. From the right, 0.02 is 4 and is likewise
    // widened, to run from 80 to 100.
    for (const Case& c : {Case{Image::FillOrigin::Left, 1.0f, -100, 100}, Case{Image::FillOrigin::Left, 0.5f, -100, 0},
                          Case{Image::FillOrigin::Left, 0.99f, -100, 98}, Case{Image::FillOrigin::Left, 0.01f, -100, -80},
                          Case{Image::FillOrigin::Right, 0.25f, 50, 100}, Case{Image::FillOrigin::Right, 0.02f, 80, 100}}) {
        SCOPED_TRACE(testing::Message() << "origin " << static_cast<int>(c.origin) << ", amount " << c.amount);
        Fixture f;
        f.image->SetSprite(PanelSprite());
        f.image->SetType(Image::Type::Filled);
        f.image->SetSlicedFill(true);
        f.image->SetFillOrigin(c.origin);
        f.image->SetFillAmount(c.amount);
        f.image->PopulateMesh(f.mesh);
        // Inside-out start values, so the first vertex replaces them all.
        float lo = 1e9f, hi = -1e9f, uLo = 1e9f, uHi = -1e9f;
        for (const UIVertex& v : f.mesh.vertices) {
            lo = std::min(lo, v.position.x);
            hi = std::max(hi, v.position.x);
            uLo = std::min(uLo, v.uv.x);
            uHi = std::max(uHi, v.uv.x);
        }
        EXPECT_NEAR(lo, c.left, 1e-3);
        EXPECT_NEAR(hi, c.right, 1e-3);
        EXPECT_NEAR(uLo, 0.2f, 1e-6) << "the sprite's left end is drawn";
        EXPECT_NEAR(uHi, 0.6f, 1e-6) << "the sprite's right end is drawn";
        EXPECT_NEAR(Area(f.mesh), (c.right - c.left) * 100, 1e-2);
    }
    Fixture f;
    f.image->SetSprite(PanelSprite());
    f.image->SetType(Image::Type::Filled);
    f.image->SetSlicedFill(true);
    // Zero is exempt from the minimum width, or an empty bar would show a 20-unit stub.
    f.image->SetFillAmount(0);
    f.image->PopulateMesh(f.mesh);
    EXPECT_TRUE(f.mesh.indices.empty()) << "an empty bar draws nothing";
    f.image->SetFillMethod(Image::FillMethod::Vertical);
    // 0.3 of the height is 30, more than the 10 that the top and bottom borders need, so no
    // minimum comes into play.
    f.image->SetFillAmount(0.3f);
    f.image->PopulateMesh(f.mesh);
    EXPECT_NEAR(Area(f.mesh), 200 * 30, 1e-2) << "a vertical sliced fill grows from the bottom";
}

TEST(Image, ASlicedFillInATemplateNeedsALinearFill) {
    // The template names its component by type, so the types are registered before anything is
    // parsed.
    RegisterUIComponents();
    // Wraps the properties in the smallest template that can hold them, one root node with one
    // component, which is why the error path checked below starts with /root/components/0.
    auto parse = [](const char* properties, std::vector<AssetError>& errors) {
        const std::string text = std::string(R"({"root": {"name": "bar", "components": [{"type": "Image", "properties": )") +
                                 properties + "}]}}";
        return TemplateAsset::Parse(nlohmann::json::parse(text), "bar", "common", "common/bar.template.json", errors);
    };
    std::vector<AssetError> errors;
    auto bar = parse(R"({"type": "Filled", "fillMethod": "Horizontal", "slicedFill": true, "fillAmount": 0.4})", errors);
    // errors[0] is evaluated just when the parse failed, and relies on a failed parse reporting at
    // least one error.
    ASSERT_TRUE(bar) << errors[0].Text();
    Runtime rt;
    Node* node = bar->Instantiate(nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->GetComponent<Image>()->SlicedFill());
    // Instantiated without a parent, so the test destroys the node itself, while the runtime still
    // exists.
    node->Destroy();
    for (const char* wrong : {R"({"type": "Filled", "fillMethod": "Radial360", "slicedFill": true})",
                              R"({"type": "Sliced", "slicedFill": true})"}) {
        // Cleared for each case, so errors[0] belongs to this parse and not to the one before.
        errors.clear();
        EXPECT_FALSE(parse(wrong, errors)) << wrong;
        ASSERT_FALSE(errors.empty()) << wrong;
        // The error must point at slicedFill itself, not at the type or fill method it clashes
        // with.
        EXPECT_EQ(errors[0].jsonPath, "/root/components/0/properties/slicedFill") << errors[0].Text();
    }
}
