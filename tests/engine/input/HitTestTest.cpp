/*
 * Checks which node a screen point hits and which handler then hears of the press. A raycast picks
 * the topmost target in draw order, after activity, flags and groups have ruled some out. For
 * pointer events a script of touches is handed to Input, and running frames turns it into calls on
 * the nearest handler at or above the node hit. The tests share a fixture with a button drawn over
 * a full-screen background, so a miss on the button usually shows up as a hit on the background.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/RaycastTarget.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/input/UIRaycaster.h"

using namespace Engine;

namespace {

// Keeps the calls in the order they arrive, so a test can check both which events came and that
// the click follows the release.
class Clicks : public PointerHandler {
public:
    std::vector<std::string> calls;
    void OnPointerDown(const PointerEvent&) override { calls.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { calls.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { calls.push_back("click"); }
};

// A canvas on a 1080 × 1920 screen (one pixel per unit, origin at the screen centre) holding a
// full-screen background and a 200 × 200 button at the centre, drawn over it.
struct Canvas : ::testing::Test {
    // Members are initialised in the order declared, and that order matters: the runtime comes
    // before the nodes, and the background before the button, which is drawn on top because it is
    // the later sibling.
    Runtime runtime;
    Node* root = Node::Create("UIRoot");
    CanvasScaler* scaler = root->AddComponent<CanvasScaler>();
    Node* background = Graphic("background", root, {0, 0}, {1080, 1920});
    Node* button = Graphic("button", root, {0, 0}, {200, 200});

    // Static, so the table test can build the same scene by hand under a Runtime of its own.
    static Node* Graphic(const char* name, Node* parent, Vec2 at, Vec2 size) {
        Node* n = Node::Create(name, parent);
        n->SetAnchoredPosition(at);
        n->SetSize(size);
        n->AddComponent<RaycastTarget>();
        return n;
    }
    Node* HitAt(Vec2 screen) {
        RaycastTarget* t = UIRaycaster::Raycast(*runtime.GetScene().GetRoot(0)->GetScene(), screen);
        return t ? t->GetNode() : nullptr;
    }
    static constexpr Vec2 kCentre{540, 960};
    // 490 pixels left of the centre, while the button reaches only 100, so this point lies on the
    // background alone.
    static constexpr Vec2 kCorner{50, 50};
};

}  // namespace

TEST_F(Canvas, TheTopmostRaycastTargetInDrawOrderIsHit) {
    EXPECT_EQ(HitAt(kCentre), button);
    EXPECT_EQ(HitAt(kCorner), background);
    EXPECT_EQ(HitAt({-10, 50}), nullptr);  // off the screen
    // Moving the background to the end of its siblings draws it last, so it now covers the button.
    background->SetAsLastSibling();
    EXPECT_EQ(HitAt(kCentre), background);
}

TEST_F(Canvas, ChildrenAreDrawnOverTheirParentAndLaterCanvasesOverEarlierOnes) {
    Node* badge = Graphic("badge", button, {50, 50}, {40, 40});
    // The badge spans 30 to 70 units from the button's centre on both axes, so this point lies on
    // the badge and the button at once and the child has to win.
    EXPECT_EQ(HitAt(kCentre + Vec2{50, 50}), badge);
    Node* popup = Node::Create("Popup");
    popup->AddComponent<CanvasScaler>();
    Node* panel = Graphic("panel", popup, {0, 0}, {600, 600});
    EXPECT_EQ(HitAt(kCentre), panel);
    // The panel reaches 300 units from the centre and misses the corner, so the ray falls through
    // the later canvas to the earlier one.
    EXPECT_EQ(HitAt(kCorner), background);
}

// A plain function pointer holds the change, so the lambdas in the table cannot capture anything
// and get the nodes as arguments. An expected "-" stands for no hit at all.
struct HitCase {
    const char* what;
    void (*change)(Node* button, Node* background);
    const char* expected;  // the node hit at the centre
};

TEST_F(Canvas, FlagsActivityAndGroupsDecideWhatIsHit) {
    const HitCase cases[] = {
        {"nothing changed", [](Node*, Node*) {}, "button"},
        {"raycast target off", [](Node* b, Node*) { b->GetComponent<RaycastTarget>()->SetRaycastTarget(false); }, "background"},
        {"graphic disabled", [](Node* b, Node*) { b->GetComponent<RaycastTarget>()->SetEnabled(false); }, "background"},
        {"node inactive", [](Node* b, Node*) { b->SetActive(false); }, "background"},
        {"parent inactive", [](Node* b, Node*) { b->Parent()->SetActive(false); }, "-"},
        {"group lets raycasts through",
         [](Node* b, Node*) { b->AddComponent<RaycastGroup>()->SetBlocksRaycasts(false); }, "background"},
        {"group over everything", [](Node* b, Node*) { b->Parent()->AddComponent<RaycastGroup>()->SetBlocksRaycasts(false); }, "-"},
        {"inner group ignores the outer one",
         [](Node* b, Node*) {
             // The outer group lets raycasts through for everything below the root; the inner one
             // stops the button from inheriting that, so the button is hit and not the background.
             b->Parent()->AddComponent<RaycastGroup>()->SetBlocksRaycasts(false);
             b->AddComponent<RaycastGroup>()->SetIgnoreParentGroups(true);
         },
         "button"},
        {"disabled group counts for nothing",
         [](Node* b, Node*) {
             auto* g = b->AddComponent<RaycastGroup>();
             g->SetBlocksRaycasts(false);
             g->SetEnabled(false);
         },
         "button"},
        {"collapsed to scale 0", [](Node* b, Node*) { b->SetLocalScale(0.0f); }, "background"},
        {"rotated away", [](Node* b, Node*) {
             // Turned by 90 degrees the button is 20 wide and 1000 high, and at x 300 it covers
             // 290 to 310, clear of the centre. Unrotated it would cover -200 to 800 and be hit,
             // so the case fails if rotation is ignored.
             b->SetSize({1000, 20});
             b->SetLocalRotation(90);
             b->SetAnchoredPosition({300, 0});
         }, "background"},
    };
    for (const HitCase& c : cases) {
        // A new Runtime for each case keeps one change from leaking into the next. The nodes are
        // created after it, and the raycast goes to its scene, not to the fixture's.
        Runtime fresh;
        Node* r = Node::Create("UIRoot");
        r->AddComponent<CanvasScaler>();
        Node* bg = Graphic("background", r, {0, 0}, {1080, 1920});
        Node* b = Graphic("button", r, {0, 0}, {200, 200});
        c.change(b, bg);
        RaycastTarget* t = UIRaycaster::Raycast(fresh.GetScene(), kCentre);
        EXPECT_EQ(t ? t->GetNode()->Name() : "-", c.expected) << c.what;
    }
}

TEST_F(Canvas, PressReleaseAndClickGoToTheNodeHit) {
    auto* clicks = button->AddComponent<Clicks>();
    auto* behind = background->AddComponent<Clicks>();
    Input::Play(std::move(ScriptedTouches().Tap(kCentre)));
    runtime.RunFrames(3);
    EXPECT_EQ(clicks->calls, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(behind->calls.empty());

    // Released elsewhere: the press is released, no click; the background gets nothing.
    clicks->calls.clear();
    // The waits put the press, the move and the lift in frames one, two and three; the fourth
    // frame would show a late click.
    Input::Play(std::move(ScriptedTouches().Down(0, kCentre).Wait(1).Move(0, kCorner).Wait(1).Up(0, kCorner)));
    runtime.RunFrames(4);
    EXPECT_EQ(clicks->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(behind->calls.empty());

    // A cancelled touch releases without a click.
    clicks->calls.clear();
    Input::Play(std::move(ScriptedTouches().Down(0, kCentre).Wait(1).Cancel(0)));
    runtime.RunFrames(3);
    EXPECT_EQ(clicks->calls, (std::vector<std::string>{"down", "up"}));
}

// The label is the node hit but has no handler, so the press climbs to its parent, the button,
// which gets the click as well.
TEST_F(Canvas, APressOnAChildGoesToTheNearestHandlerAbove) {
    auto* clicks = button->AddComponent<Clicks>();
    Node* label = Graphic("label", button, {0, 0}, {100, 40});
    (void)label;
    Input::Play(std::move(ScriptedTouches().Tap(kCentre)));
    runtime.RunFrames(3);
    EXPECT_EQ(clicks->calls, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Canvas, IsThePointerOverUI) {
    // With the background out of the way the corner hits nothing, so the first frame is over no UI
    // and the second, after the move to the centre, is over the button.
    background->GetComponent<RaycastTarget>()->SetRaycastTarget(false);  // the board takes no raycasts
    Input::Play(std::move(ScriptedTouches().Down(0, kCorner).Wait(1).Move(0, kCentre)));
    runtime.Frame(1.0 / 60.0);
    EXPECT_FALSE(Input::IsPointerOverUI());
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    runtime.Frame(1.0 / 60.0);
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_TRUE(Input::IsPointerOverUI(0));
    // Finger 5 was not pressed, so it is over nothing even while finger 0 is on the button.
    EXPECT_FALSE(Input::IsPointerOverUI(5));
}
