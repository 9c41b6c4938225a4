/*
 * Checks, without a GPU, how quads added to a DrawList join into commands, how an empty clip drops
 * them and how shader names resolve to materials. A NullRenderer then counts the draw calls and
 * triangles those commands amount to. The material test stands apart and also reads the log.
 */
#include <gtest/gtest.h>

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace Engine;

namespace {
// The vertices are all zero because joining depends on the state alone.
void Quad(DrawList& list, const DrawState& s) {
    const Vertex v[4] = {};
    list.AddQuad(s, v);
}
}  // namespace

TEST(DrawList, BatchesBreakOnlyWhereTextureMaterialOrClipChange) {
    auto pageA = std::make_shared<ImageData>();
    auto pageB = std::make_shared<ImageData>();
    auto grey = Material::Create("UI/Default Grey");
    DrawState a{pageA};
    DrawState b{pageB};
    DrawState aGrey{pageA};
    aGrey.material = grey.get();
    DrawState aClipped{pageA};
    aClipped.clip = {0, 0, 100, 100, true};

    DrawList list;
    Quad(list, a);
    Quad(list, a);         // same: joins
    Quad(list, b);         // texture: breaks
    Quad(list, b);
    Quad(list, aGrey);     // material: breaks
    Quad(list, aClipped);  // clip: breaks
    Quad(list, aClipped);
    Quad(list, a);
    ASSERT_EQ(list.Commands().size(), 5u);
    // A quad has 6 indices, so 12 is two joined quads. The last quad has the state of the first
    // two but stays separate, since joining them would change the drawing order.
    const uint32_t counts[] = {12, 12, 6, 12, 6};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list.Commands()[i].indexCount, counts[i]) << i;
    EXPECT_EQ(list.QuadCount(), 8u);

    // A new version of the same picture (the glyph atlas grew) is another texture state.
    DrawState aNewer{pageA, 1};
    Quad(list, aNewer);
    EXPECT_EQ(list.Commands().size(), 6u);

    NullRenderer null;
    null.Render(list, 1080, 1920, Color::Clear());
    EXPECT_EQ(null.Stats().drawCalls, 6);
    // Nine quads by now, at two triangles each.
    EXPECT_EQ(null.Stats().triangles, 18);
}

TEST(DrawList, FullyClippedGeometryIsDropped) {
    DrawList list;
    DrawState hidden;
    // The clips span 10 to 110 and 200 to 250, so nothing is left. The result must stay an active,
    // empty clip, not turn into no clip at all.
    hidden.clip = ClipRect{10, 10, 100, 100, true}.Intersect({200, 200, 50, 50, true});
    EXPECT_TRUE(hidden.clip.Empty());
    Quad(list, hidden);
    EXPECT_TRUE(list.Commands().empty());
}

TEST(Material, ShadersByNameAndUnknownNamesFallBackOnce) {
    EXPECT_EQ(Material::Create("UI/Default")->Shader(), ShaderKind::Default);
    EXPECT_EQ(Material::Create("UI/Default Grey")->Shader(), ShaderKind::Grey);
    auto circle = Material::Create("Unlit/image_circle");
    EXPECT_EQ(circle->Shader(), ShaderKind::Circle);
    circle->SetFloat("_Slider", 120);
    circle->SetVector("_Center", {10, 20, 0, 0});
    EXPECT_EQ(circle->GetFloat("_Slider"), 120);
    EXPECT_EQ(circle->GetVector("_Center"), (Vec4{10, 20, 0, 0}));
    EXPECT_EQ(circle->Clone()->GetFloat("_Slider"), 120);

    // The capture has to start before the first use of the unknown name, as the second use logs
    // nothing.
    LogCapture capture;
    EXPECT_EQ(Material::Create("Custom/Sparkle")->Shader(), ShaderKind::Default);
    EXPECT_EQ(Material::Create("Custom/Sparkle")->ShaderName(), "UI/Default");
    int lines = 0;
    for (const auto& l : capture.Lines()) lines += l.text.find("Custom/Sparkle") != std::string::npos;
    EXPECT_EQ(lines, 1) << "logged once";
}
