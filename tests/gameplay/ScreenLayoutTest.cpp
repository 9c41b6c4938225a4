// A screen shape's layout file moves the nodes it names; a broken entry is reported and changes
// nothing, and the entries after it still apply.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "gameplay/ScreenLayout.h"

using Game::ScreenLayout;

namespace {

TEST(ScreenLayout, AppliesTheRectangleKeysAndReportsEachBrokenEntry) {
    Engine::Runtime rt;
    Engine::Node* root = Engine::Node::Create("window", nullptr);
    Engine::Node* menu = Engine::Node::Create("left", root);
    Engine::Node* item = Engine::Node::Create("task", Engine::Node::Create("items", menu));
    // A start value unlike the one in the layout makes the move to -345 visible.
    menu->SetAnchoredPosition({0, -212});
    // The ordered parser keeps keys as written, so in entries 3 and 4 the valid position comes
    // before the faulty key.
    const auto layout = nlohmann::ordered_json::parse(R"({"nodes": [
        {"path": "left", "anchoredPosition": [0, -345], "sizeDelta": [140, 600], "pivot": [0, 1]},
        {"path": "left/items/task", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "rotation": 180, "scale": [0.85, 0.85, 1]},
        {"path": "left/missing", "anchoredPosition": [1, 1]},
        {"path": "left", "anchoredPosition": [9, 9], "sizeDelta": "wide"},
        {"path": "left", "anchoredPosition": [9, 9], "colour": [1, 1]},
        {"path": "", "anchoredPosition": [9, 9]},
        {"anchoredPosition": [9, 9]},
        {"path": "left", "anchoredPosition": [1, 2, 3]},
        7
    ]})");
    const auto faults = ScreenLayout::Apply(root, layout);
    // Nine entries, of which the first two are good, leave seven faults. The number in each
    // message is the entry's position in the list, counted from 0.
    ASSERT_EQ(faults.size(), 7u);
    EXPECT_EQ(faults[0], "nodes/2: no node at \"left/missing\"");
    EXPECT_EQ(faults[1], "nodes/3: \"sizeDelta\" has a value of the wrong type");
    EXPECT_EQ(faults[2], "nodes/4: unknown key \"colour\"");
    EXPECT_EQ(faults[6], "nodes/8: not an object");
    // Entries 3 and 4 also carry a valid position of 9, 9. It must not stick, so an entry has to
    // be checked as a whole before any of it is applied.
    EXPECT_EQ(menu->AnchoredPosition(), (Engine::Vec2{0, -345})) << "a broken entry changes nothing";
    EXPECT_EQ(menu->SizeDelta(), (Engine::Vec2{140, 600}));
    EXPECT_EQ(menu->Pivot(), (Engine::Vec2{0, 1}));
    EXPECT_EQ(item->AnchorMin(), (Engine::Vec2{0.5f, 1}));
    EXPECT_EQ(item->AnchorMax(), (Engine::Vec2{0.5f, 1}));
    EXPECT_FLOAT_EQ(item->LocalRotation(), 180);
    EXPECT_FLOAT_EQ(item->LocalScale().x, 0.85f);
    // An empty path is a fault and does not stand for the root, which stays where it was.
    EXPECT_EQ(root->AnchoredPosition(), (Engine::Vec2{0, 0}));

    // A list at the top, an object under nodes and no nodes at all end in the same single message.
    for (const char* bad : {R"([])", R"({"nodes": {}})", R"({})"})
        EXPECT_EQ(ScreenLayout::Apply(root, nlohmann::ordered_json::parse(bad)),
                  (std::vector<std::string>{"nodes: missing or not a list"}))
            << bad;
}

}  // namespace
