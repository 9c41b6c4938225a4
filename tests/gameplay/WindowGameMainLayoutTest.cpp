// Where the main window's parts sit at the phone shapes from 16:9 to the long phones and on the pad:
// nothing that is not the board covers the drop row, the dead line or the column a ball falls
// through, the box ends on the screen below the money panel and reaches up to the panels, the band
// over the dead line is the same on every screen, the menus leave the screen when they slide out,
// and the withdrawal ticker's rows read whole in a strip of their own.

#include "TestDataDir.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "config/GameConfig.h"
#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "gameplay/EnteredGame.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "gameplay/WindowGameMain.h"
#include "player/UserMan.h"
#include "ui/UIMan.h"

namespace Game {
namespace {

struct Box {
    float minX, minY, maxX, maxY;
    bool OverlapsX(const Box& o) const { return minX < o.maxX && o.minX < maxX; }
    bool Overlaps(const Box& o) const { return OverlapsX(o) && minY < o.maxY && o.minY < maxY; }
    Box Grown(float by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
};

Box WorldBox(const Engine::Node* n) {
    const auto corners = n->GetWorldCorners();
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        b.minX = std::min(b.minX, c.x), b.maxX = std::max(b.maxX, c.x);
        b.minY = std::min(b.minY, c.y), b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

std::string Describe(const Box& b) {
    return "(" + std::to_string(b.minX) + ", " + std::to_string(b.minY) + ") - (" + std::to_string(b.maxX) + ", " +
           std::to_string(b.maxY) + ")";
}

using Testing::Below;

struct Shape {
    const char* name;
    float width, height;
    // The screen has room for the box as the level scene draws it.
    bool fullBox;
};

class WindowLayout : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        Engine::CanvasScaler::SetCurrentScreen({GetParam().width, GetParam().height});
        window = game.Enter("layout");
        ASSERT_NE(window, nullptr);
        runtime = game.runtime.get();
        ASSERT_NE(window->GameLevel(), nullptr);
    }

    void TearDown() override {
        game.Leave();
        Engine::CanvasScaler::SetCurrentScreen(Engine::CanvasScaler::kReferenceResolution);
    }

    Engine::Node* Part(const std::string& name) const {
        Engine::Node* n = Below(window->GetNode(), name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }

    // The panels, menus and hints the player sees around the board, and the ticker's strip.
    std::vector<Engine::Node*> Panels() const {
        std::vector<Engine::Node*> out = Controls();
        out.push_back(Part("bullet_screen"));
        return out;
    }

    // What the player reads or presses around the board.
    std::vector<Engine::Node*> Controls() const {
        std::vector<Engine::Node*> out;
        for (const char* name : {"target_bubble_node", "money_bg", "btn_withdrawal", "money_prompt", "btn_settings",
                                 "hand_icon1", "hand_icon2"})
            out.push_back(Part(name));
        for (const char* menu : {"items", "right"}) {
            Engine::Node* m = Part(menu);
            for (size_t i = 0; m && i < m->ChildCount(); ++i) out.push_back(m->GetChild(i));
        }
        return out;
    }

    // The largest ball that ever waits at the drop point.
    static float LargestWaitingRadius() {
        const GameConfig* config = GameConfig::Instance();
        float r = 0;
        for (const auto& level : config->levels.datas)
            for (int v : level.dropValues)
                if (const BallConfig* row = config->balls.GetByValue(v)) r = std::max(r, row->radius);
        return r;
    }

    Testing::EnteredGame game;
    Engine::Runtime* runtime = nullptr;
    WindowGameMain* window = nullptr;
};

TEST_P(WindowLayout, NothingCoversTheDropRowTheDeadLineOrTheBoxAndTheBoxEndsOnTheScreen) {
    const Box screen = WorldBox(UIMan::Instance().GetNode());
    GameLevelBase* level = window->GameLevel();
    const Box wallLeft = WorldBox(Below(level->GetNode(), "wall_left"));
    const Box wallRight = WorldBox(Below(level->GetNode(), "wall_right"));
    const Box box{wallLeft.minX, wallLeft.minY, wallRight.maxX, std::max(wallLeft.maxY, wallRight.maxY)};
    Engine::Node* ballNode = window->BallNode();
    const float scale = ballNode->WorldScale().y;
    const float dropY = Below(level->GetNode(), "anchor_drop")->WorldPosition().y;
    const float deadY = Below(level->GetNode(), "dead_node")->WorldPosition().y;
    const float ballTop = dropY + LargestWaitingRadius() * scale;
    ASSERT_GT(ballTop, deadY);

    EXPECT_LE(box.maxY, screen.maxY) << "the box's walls end on the screen";
    // Above both the box's top and the largest waiting ball, anything over the box's width is clear
    // of the drop row, the dead line and the column the aiming dots run down.
    const float clearAbove = std::max(box.maxY, ballTop);
    for (Engine::Node* panel : Panels()) {
        if (!panel) continue;
        SCOPED_TRACE(panel->Path());
        const Box b = WorldBox(panel);
        EXPECT_TRUE(b.minX >= screen.minX && b.maxX <= screen.maxX && b.maxY <= screen.maxY) << Describe(b);
        if (b.OverlapsX(box)) {
            EXPECT_GE(b.minY, clearAbove) << Describe(b) << " over the box " << Describe(box);
        }
    }
    // The hand hints bob: their far end too.
    for (const char* name : {"hand_icon1", "hand_icon2"}) {
        Engine::Node* hand = Part(name);
        hand->SetLocalPosition({WindowGameMain::kHandStart.x, WindowGameMain::kHandEndY, 0});
        const Box b = WorldBox(hand);
        if (b.OverlapsX(box)) {
            EXPECT_GE(b.minY, clearAbove) << name << " at the end of its bob " << Describe(b);
        }
    }
    // The combo number reads with the combo word, not with the 2048 counter.
    EXPECT_FALSE(WorldBox(Part("fx_combo_number")).Grown(60).Overlaps(WorldBox(Part("goal"))));
}

TEST_P(WindowLayout, TheTickersLanesReadWholeClearOfEveryControlAndOfTheBox) {
    Engine::Node* strip = Part("bullet_screen");
    Engine::Node* row = Below(strip, "bullet_item");
    ASSERT_TRUE(strip && row);
    const Box screen = WorldBox(UIMan::Instance().GetNode());
    const Box band = WorldBox(strip);
    const float scale = strip->WorldScale().y;
    const Engine::Vec2 rowSize = row->Size() * scale;
    EXPECT_TRUE(band.minX >= screen.minX && band.maxX <= screen.maxX && band.maxY <= screen.maxY) << Describe(band);
    EXPECT_LE(rowSize.x, band.maxX - band.minX) << "a row fits the strip's width, so it crosses it whole";
    GameLevelBase* level = window->GameLevel();
    const float boxTop = std::max(WorldBox(Below(level->GetNode(), "wall_left")).maxY,
                                  WorldBox(Below(level->GetNode(), "wall_right")).maxY);
    // A hand hint bobs: both ends of its way.
    std::vector<std::pair<std::string, Box>> controls;
    for (Engine::Node* c : Controls())
        if (c) controls.push_back({c->Path(), WorldBox(c)});
    for (const char* name : {"hand_icon1", "hand_icon2"}) {
        Engine::Node* hand = Part(name);
        hand->SetLocalPosition({WindowGameMain::kHandStart.x, WindowGameMain::kHandEndY, 0});
        controls.push_back({std::string(name) + " at the end of its bob", WorldBox(hand)});
    }
    std::vector<Box> lanes;
    for (const char* lane : {"top", "bot"}) {
        SCOPED_TRACE(lane);
        Engine::Node* start = Below(strip, lane);
        ASSERT_NE(start, nullptr);
        // A row slides along its lane over the strip's whole width.
        const float y = start->WorldPosition().y;
        const Box path{band.minX, y - rowSize.y / 2, band.maxX, y + rowSize.y / 2};
        EXPECT_TRUE(path.minY >= band.minY && path.maxY <= band.maxY) << "inside the strip, which clips the rows "
                                                                      << Describe(path) << " in " << Describe(band);
        EXPECT_GE(path.minY, boxTop) << "above the box";
        for (const auto& [name, box] : controls) EXPECT_FALSE(path.Overlaps(box)) << name << " " << Describe(box);
        lanes.push_back(path);
    }
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_FALSE(lanes[0].Overlaps(lanes[1])) << "the two lanes lie one above the other";
    EXPECT_GT(lanes[0].minY, lanes[1].minY) << "\"top\" is the upper lane";
}

TEST_P(WindowLayout, SlidMenusLeaveTheScreen) {
    const Box screen = WorldBox(UIMan::Instance().GetNode());
    window->HideMenu();
    runtime->RunFor(1.1);
    for (const char* menu : {"items", "right"}) {
        Engine::Node* m = Part(menu);
        for (size_t i = 0; m && i < m->ChildCount(); ++i) {
            const Box b = WorldBox(m->GetChild(i));
            EXPECT_FALSE(b.Overlaps(screen)) << m->GetChild(i)->Path() << " " << Describe(b);
        }
    }
}

TEST_P(WindowLayout, TheBoxReachesUpToThePanelsAndKeepsTheBandOverTheDeadLine) {
    GameLevelBase* level = window->GameLevel();
    // A second copy of the level scene, never fitted to the screen, is the box as authored.
    GameLevelBase* authored = GameLevelBase::Create(window->LevelNode(), 1);
    ASSERT_NE(authored, nullptr);
    const auto top = level->Top(), authoredTop = authored->Top();
    ASSERT_TRUE(top && authoredTop);
    const auto y = [](GameLevelBase* l, const char* name) { return Below(l->GetNode(), name)->AnchoredPosition().y; };
    // The waiting ball hangs, and the lines lie, as far under the box's top as on the tallest screen.
    for (const char* name : {"anchor_drop", "dead_node", "warning_node"})
        EXPECT_NEAR(*top - y(level, name), *authoredTop - y(authored, name), 0.01f) << name;
    EXPECT_NEAR(*top - level->EnterPos().y, *authoredTop - authored->EnterPos().y, 0.01f);
    authored->GetNode()->Destroy();
    // The board watches the lines where they are drawn and aims from where the ball waits.
    GameController* controller = GameController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->DeadPos().y, y(level, "dead_node"));
    EXPECT_EQ(controller->WarningPos().y, y(level, "warning_node"));
    EXPECT_EQ(Below(window->PointerNode(), "pointer")->LocalPosition().y, level->EnterPos().y);

    if (GetParam().fullBox) {
        EXPECT_EQ(*top, *authoredTop) << "a screen with room keeps the whole box";
        return;
    }
    EXPECT_LT(*top, *authoredTop);
    // A shorter box reaches up to the lowest panel above it.
    const Box walls = WorldBox(Below(level->GetNode(), "wall_left"));
    float lowest = WorldBox(UIMan::Instance().GetNode()).maxY;
    for (Engine::Node* panel : Panels())
        if (panel && panel->ActiveInHierarchy()) lowest = std::min(lowest, WorldBox(panel).minY);
    EXPECT_LT(lowest - walls.maxY, 30 * window->BallNode()->WorldScale().y) << "the box's top is well under the panels";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowLayout,
                         ::testing::Values(Shape{"phone", 1080, 2340, false}, Shape{"long", 1080, 2400, false},
                                           Shape{"pad", 1536, 2048, false}, Shape{"design", 1080, 1920, false},
                                           Shape{"small", 720, 1280, false}, Shape{"phone18by9", 1080, 2160, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Game
