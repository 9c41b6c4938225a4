/*
 * Checks that label texts and their drawing settings can be collected from template files without
 * building a scene. The fixture writes small JSON templates to a temporary directory, and the
 * tests hand their paths to TemplateTexts::Read with a node path, optional extra scales and a
 * screen size. Results come back in request order, then node order, while unreadable requests add
 * to a list of problems. The cases cover how scales multiply, how number labels gain a digit
 * string, and how broken files or values are passed over.
 */
#include "engine/ui/TemplateTexts.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class TemplateTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        _dir = fs::temp_directory_path() / ("plumory-template-texts-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    // Runs after a failed assertion too, so the next test in this process starts with an empty
    // directory under the same name.
    void TearDown() override { fs::remove_all(_dir); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the old content.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = _dir / name;
        std::ofstream(file) << text;
        return file;
    }

    fs::path _dir;
};

// A UI root with its canvas, a loading node holding a scaled title, and a hidden node.
const char* kRoot = R"({"root": {"name": "UIRoot",
  "components": [{"type": "CanvasScaler", "properties": {"referenceResolution": [1080, 1920], "match": 0}}],
  "children": [
    {"name": "loading", "rect": {"scale": [2, 2]}, "children": [
      {"name": "title", "components": [{"type": "Text", "properties": {"text": "Plumory", "fontSize": 70, "outline": [0, 0, 0, 1], "outlineWidth": 3}}]},
      {"name": "note", "rect": {"scale": [0.5, 0.3]}, "components": [{"type": "Text", "properties": {"text": "加载中", "richText": false}}]}]},
    {"name": "other", "components": [{"type": "Text", "properties": {"text": "不要"}}]}]}})";

// A window without a canvas: its labels take the root's.
const char* kWindow = R"({"root": {"name": "window", "children": [
  {"name": "money", "components": [{"type": "Text", "properties": {"text": "<color=#FB7E3D>0.00</color>元", "fontSize": 44}}]},
  {"name": "empty", "components": [{"type": "Text", "properties": {"text": ""}}]},
  {"name": "image", "components": [{"type": "Image", "properties": {}}]}]}})";

}  // namespace

// The six results are two labels below "loading", then the window's number label and its digits at
// both window scales. The node "other" is outside the requested path, and the empty text and the
// image give no entry.
TEST_F(TemplateTextsTest, LabelsTakeTheirCanvasAndNodeScalesAndNumbersGetEveryDigit) {
    const fs::path root = Write("root.template.json", kRoot), window = Write("window.template.json", kWindow);
    std::vector<std::string> problems;
    // Twice the reference width: the canvas draws at scale 2.
    const auto texts = TemplateTexts::Read({{root, "loading"}, {window, "", {0.25f, 1.0f}}}, {2160, 3840}, &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(texts.size(), 6u);

    EXPECT_EQ(texts[0].text, "Plumory");
    EXPECT_EQ(texts[0].settings.fontSize, 70);
    // 2 from the canvas times 2 from the "loading" node above the title.
    EXPECT_EQ(texts[0].settings.pixelScale, 4);
    ASSERT_TRUE(texts[0].settings.outlineColor);
    EXPECT_EQ(texts[0].settings.outlineWidth, 3);

    EXPECT_EQ(texts[1].text, "加载中");
    // The template gives this label no size, so 40 is the default.
    EXPECT_EQ(texts[1].settings.fontSize, 40);
    EXPECT_FALSE(texts[1].settings.richText);
    EXPECT_FALSE(texts[1].settings.outlineColor);
    // 2 from the canvas, 2 from "loading" and 0.5 from the note itself, taken over its 0.3: 2 * 2
    // * 0.5 = 2.
    EXPECT_EQ(texts[1].settings.pixelScale, 2);  // the larger of the node's two scales

    // The window at a quarter of its size while it opens, then whole; each number label with
    // the ten digits beside it.
    const float scales[] = {0.5f, 2.0f};
    // Results 2 and 3 belong to the quarter-size window, 2 * 0.25 = 0.5, and results 4 and 5 to
    // the whole one, 2 * 1 = 2. The label keeps its markup, and the digits take over its font size
    // and scale.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(texts[2 + 2 * i].text, "<color=#FB7E3D>0.00</color>元");
        EXPECT_EQ(texts[2 + 2 * i].settings.pixelScale, scales[i]);
        EXPECT_EQ(texts[3 + 2 * i].text, "0123456789");
        EXPECT_EQ(texts[3 + 2 * i].settings.fontSize, 44);
        EXPECT_EQ(texts[3 + 2 * i].settings.pixelScale, scales[i]);
    }
}

// Pairs a bad request with a good one, so that a reader giving up at the first failure would lose
// the window's texts. With no scales listed, the window is read once and gives two results, not
// four.
TEST_F(TemplateTextsTest, WhatCannotBeReadGivesNothingAndAProblemWhileTheRestIsRead) {
    const fs::path window = Write("window.template.json", kWindow);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"root\": "},
        {"no root", R"({"nodes": []})"},
        {"a root that is no node", R"({"root": 3})"},
        {"nested too deeply", "{\"root\": " + std::string(300, '[') + std::string(300, ']') + "}"},
    };
    // Each round overwrites the same bad file and starts a new problem list, so the count of 1
    // belongs to that case alone.
    for (const auto& c : cases) {
        const fs::path bad = Write("bad.template.json", c.text);
        std::vector<std::string> problems;
        const auto texts = TemplateTexts::Read({{bad, ""}, {window, ""}}, {1080, 1920}, &problems);
        EXPECT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(texts.size(), 2u) << c.what;  // the window's label and its digits
    }
    // A missing file and a node path that leads nowhere count as one problem each, even though the
    // window file itself can be read.
    std::vector<std::string> problems;
    EXPECT_TRUE(TemplateTexts::Read({{_dir / "missing.template.json", ""}, {window, "no/such/node"}}, {1080, 1920}, &problems).empty());
    EXPECT_EQ(problems.size(), 2u);
}

// Valid JSON with odd values is not a problem to report. A number as the text or a negative font
// size drops the label, while a font size or rich-text flag of the wrong type falls back to its
// default, which leaves "b" alone. The root's malformed name, scale and components do not stop its
// children from being read.
TEST_F(TemplateTextsTest, ValuesOfTheWrongTypeAreSkippedNotTrusted) {
    const fs::path file = Write("odd.template.json", R"({"root": {"name": 5, "rect": {"scale": "big"}, "components": {"type": "Text"},
      "children": [
        {"name": "a", "components": [{"type": "Text", "properties": {"text": 12, "fontSize": 30}}]},
        {"name": "b", "components": [{"type": "Text", "properties": {"text": "好", "fontSize": "large", "richText": "yes"}}]},
        {"name": "c", "components": [{"type": "Text", "properties": {"text": "坏", "fontSize": -4}}]},
        {"name": "d", "components": [{"type": 7}, "text", {"type": "Text", "properties": []}]},
        "not a node"]}})");
    std::vector<std::string> problems;
    const auto texts = TemplateTexts::Read({{file, ""}}, {1080, 1920}, &problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "好");
    EXPECT_EQ(texts[0].settings.fontSize, 40);
    EXPECT_TRUE(texts[0].settings.richText);
    EXPECT_EQ(texts[0].settings.pixelScale, 1);  // no canvas met: the label's own units
}
