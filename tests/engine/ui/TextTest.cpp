/*
 * Checks the vertex colours a text label produces for its plain glyphs, its marked-up runs and its
 * outline. A test sets colour and markup on a Text component, asks it to fill a mesh directly,
 * without a canvas or renderer, and reads the vertices in groups of four. The common rule is that
 * a run or outline keeps its own red, green and blue, while its alpha is multiplied by the
 * label's.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xEE824D gives 238, 130 and 77, each over 255. Alpha
// is passed separately.
Color Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Compares with a small tolerance, because the expected values come from float divisions and
// products.
void ExpectColour(const UIVertex& v, Color want, const std::string& what) {
    EXPECT_NEAR(v.color.r, want.r, 1e-4) << what;
    EXPECT_NEAR(v.color.g, want.g, 1e-4) << what;
    EXPECT_NEAR(v.color.b, want.b, 1e-4) << what;
    EXPECT_NEAR(v.color.a, want.a, 1e-4) << what;
}

}  // namespace

// A dark label with an orange run: the run shows orange (not orange darkened by the label's
// brown), the plain text shows the label's colour, and both keep the label's alpha.
TEST(Text, AMarkupColourShowsAsItIsAtTheLabelsAlpha) {
    Runtime rt;
    Node* node = Node::Create("label");
    node->SetSizeDelta({600, 100});
    Text* text = node->AddComponent<Text>();
    const Color brown{0.35f, 0.2f, 0.1f, 0.8f};
    text->SetColor(brown);
    struct Case {
        const char* name;
        const char* markup;
        Color run;
    };
    // A run with its own alpha multiplies it by the label's: 0x80 is 128, so 0.8 * 128 / 255 is
    // about 0.40. The white case would come out brown if the run were tinted by the label.
    const Case cases[] = {
        {"bare hex", "合<#EE824D>5</color>个", Hex(0xEE824D, 0.8f)},
        {"colour tag", "合<color=#EE824D>5</color>个", Hex(0xEE824D, 0.8f)},
        {"named", "合<color=red>5</color>个", Hex(0xFF0000, 0.8f)},
        {"with its own alpha", "合<color=#FF000080>5</color>个", Hex(0xFF0000, 0.8f * 0x80 / 255.0f)},
        {"white on a dark label", "合<color=white>5</color>个", Hex(0xFFFFFF, 0.8f)},
    };
    // The same label is used for every case, so a colour left over from the previous markup would
    // show up here.
    for (const Case& c : cases) {
        text->SetText(c.markup);
        UIMesh mesh;
        text->PopulateMesh(mesh);
        // Three glyphs of four vertices; the tags themselves must add none.
        ASSERT_EQ(mesh.vertices.size(), 12u) << c.name;
        // Vertices 0 to 3 are the first glyph, 4 to 7 the coloured run and 8 to 11 the last glyph.
        for (int corner = 0; corner < 4; ++corner) {
            ExpectColour(mesh.vertices[corner], brown, std::string(c.name) + ": plain text before the run");
            ExpectColour(mesh.vertices[4 + corner], c.run, std::string(c.name) + ": the run");
            ExpectColour(mesh.vertices[8 + corner], brown, std::string(c.name) + ": plain text after the run");
        }
    }
}

// One glyph gives two quads, with the outline first so that the glyph is drawn over it. The
// outline stays white but fades with the label: 1 * 0.5 = 0.5.
TEST(Text, TheOutlineKeepsItsColourOnATintedLabel) {
    Runtime rt;
    Node* node = Node::Create("label");
    node->SetSizeDelta({600, 100});
    Text* text = node->AddComponent<Text>();
    text->SetColor({0.85f, 0.13f, 0.16f, 0.5f});
    text->SetOutline(Color{1, 1, 1, 1}, 3);
    text->SetText("元");
    UIMesh mesh;
    text->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ExpectColour(mesh.vertices[0], {1, 1, 1, 0.5f}, "the white outline, under the glyph");
    ExpectColour(mesh.vertices[4], {0.85f, 0.13f, 0.16f, 0.5f}, "the red glyph");
}
