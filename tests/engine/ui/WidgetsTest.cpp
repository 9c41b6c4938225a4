/*
 * Exercises the canvas renderer and the common widgets in a small scene on a 1080 x 1920 screen.
 * Tests build boxes under one canvas root, then either read the draw list, call a widget's
 * handlers directly, or play scripted touches through the input system. Frames are run by hand, so
 * anything that depends on time, such as coasting or touch playback, moves on only when a test
 * asks for it. Positions are offsets from the parent's centre unless anchors are set, and the draw
 * list uses screen pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"

using namespace Engine;

namespace {

// The member order matters: the runtime must exist before the root node, and the root before the
// canvas added to it.
struct UI {
    Runtime rt;
    Node* root = Node::Create("UIRoot");
    CanvasScaler* canvas = root->AddComponent<CanvasScaler>();
    UI() { canvas->SetScreenSize({1080, 1920}); }
    // A null parent means the canvas root. The default anchors put the position at the parent's
    // centre, so {0, 0} centres the box.
    Node* Box(const char* name, Node* parent, Vec2 pos, Vec2 size) {
        Node* n = Node::Create(name, parent ? parent : root);
        n->SetAnchoredPosition(pos);
        n->SetSizeDelta(size);
        return n;
    }
};

}  // namespace

// Four images are made but the inactive one is left out, which gives three quads in the order of
// their nodes. The position of "a" follows from the screen's centre: 540 - 50 = 490 and 960 - 50 =
// 910.
TEST(CanvasRenderer, DrawsInHierarchyOrderFadedAndClipped) {
    UI ui;
    Node* a = ui.Box("a", nullptr, {0, 0}, {100, 100});
    a->AddComponent<Image>();
    Node* group = ui.Box("group", nullptr, {0, 0}, {200, 200});
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    group->AddComponent<RectMask>();
    Node* b = ui.Box("b", group, {150, 0}, {100, 100});  // half outside the mask
    b->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    Node* hidden = ui.Box("hidden", nullptr, {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    Node* grey = ui.Box("grey", nullptr, {0, 0}, {10, 10});
    grey->AddComponent<Image>()->SetMaterial(Material::Create("UI/Default Grey"));

    CanvasRenderer r;
    DrawList list;
    r.Build(ui.rt.GetScene(), list);
    ASSERT_EQ(list.QuadCount(), 3u);
    // a: centred 100 x 100 on a 1080 x 1920 screen.
    EXPECT_EQ(list.Vertices()[0].x, 490);
    EXPECT_EQ(list.Vertices()[0].y, 910);
    // b comes second, red at half alpha, clipped to the group's rectangle on the screen.
    EXPECT_EQ(list.Vertices()[4].r, 255);
    EXPECT_EQ(list.Vertices()[4].g, 0);
    // The group's 0.5 times 255 is 127.5, rounded up to 128.
    EXPECT_EQ(list.Vertices()[4].a, 128);
    ASSERT_EQ(list.Commands().size(), 3u) << "clip and material changes break the batch";
    // The 200 x 200 group is centred at (540, 960), so its clip starts at 540 - 100 = 440 and 960
    // - 100 = 860.
    EXPECT_EQ(list.Commands()[1].state.clip, (ClipRect{440, 860, 200, 200, true}));
    EXPECT_FALSE(list.Commands()[2].state.clip.enabled);

    // An invisible group draws nothing below it.
    group->GetComponent<CanvasGroup>()->SetAlpha(0);
    // Building into the same list replaces what it held: the count is 2, for "a" and "grey", and
    // not 3 + 2.
    r.Build(ui.rt.GetScene(), list);
    EXPECT_EQ(list.QuadCount(), 2u);
}

// A node's group and mask are its first of each kind that is not being destroyed, as a component
// look-up finds them: a disabled first group is not replaced by an enabled second one, and a
// group on its way out no longer counts.
TEST(CanvasRenderer, ANodesFirstGroupAndMaskDecide) {
    UI ui;
    Node* n = ui.Box("n", nullptr, {0, 0}, {100, 100});
    auto* first = n->AddComponent<CanvasGroup>();
    first->SetAlpha(0.5f);
    first->SetEnabled(false);
    n->AddComponent<CanvasGroup>()->SetAlpha(0.25f);
    auto* mask = n->AddComponent<RectMask>();
    mask->SetEnabled(false);
    // Enabled, but it comes after the disabled first mask and so must not clip the child.
    n->AddComponent<RectMask>();
    Node* child = ui.Box("child", n, {100, 0}, {100, 100});
    child->AddComponent<Image>();
    // The node's own image is drawn before its child's, so the vertex at index 0 belongs to the
    // node and the last command covers the child.
    n->AddComponent<Image>();

    CanvasRenderer r;
    DrawList list;
    r.Build(ui.rt.GetScene(), list);
    ASSERT_EQ(list.QuadCount(), 2u);
    EXPECT_EQ(list.Vertices()[0].a, 255) << "the first group is disabled: no fading";
    EXPECT_FALSE(list.Commands().back().state.clip.enabled) << "the first mask is disabled: no clipping";

    // No frame runs before the next build, so the group must be passed over from the moment it is
    // marked for destruction. The second group then gives 0.25 * 255 = 63.75, rounded to 64.
    first->Destroy();
    r.Build(ui.rt.GetScene(), list);
    EXPECT_EQ(list.Vertices()[0].a, 64) << "a group being destroyed gives way to the next";
}

// Calls the pointer handlers directly, so neither hit testing nor touch input takes part. The tint
// carries the button's state and leaves the image's own colour alone.
TEST(Button, ClicksTintsAndInteractability) {
    UI ui;
    Node* n = ui.Box("btn", nullptr, {0, 0}, {200, 80});
    auto* img = n->AddComponent<Image>();
    img->SetColor({0.2f, 0.4f, 1, 1});
    auto* button = n->AddComponent<Button>();
    int clicks = 0;
    const int id = button->AddListener([&] { ++clicks; });
    // Removes the counting listener while the first click is still being handed out, so the second
    // click finds nothing to count and the total stays at 1.
    button->AddListener([&] { button->RemoveListener(id); });  // listeners may change the list
    ui.rt.Frame(1.0 / 60);

    button->OnPointerDown({});
    EXPECT_EQ(img->GetTint(), button->PressedColor());
    EXPECT_EQ(img->GetColor(), Color(0.2f, 0.4f, 1, 1)) << "the authored colour stays";
    button->OnPointerUp({});
    button->OnPointerClick({});
    button->OnPointerClick({});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->GetTint(), button->NormalColor());

    button->SetInteractable(false);
    // The tint follows at once, with no frame in between.
    EXPECT_EQ(img->GetTint(), button->DisabledColor());
    button->OnPointerClick({});
    button->SetInteractable(true);
    n->AddComponent<CanvasGroup>()->SetInteractable(false);
    // The first counter was removed by the earlier click, so a new one is needed to show whether a
    // click gets past the group.
    button->AddListener([&] { ++clicks; });
    button->OnPointerClick({});
    EXPECT_EQ(clicks, 1) << "neither a disabled button nor one under a non-interactable group clicks";
}

// Runs the layout by hand, so no frame is needed before the positions are read. The inactive child
// takes up neither height nor spacing.
TEST(VerticalLayoutGroup, StacksChildrenFromTheTop) {
    UI ui;
    Node* list = ui.Box("list", nullptr, {0, 0}, {400, 600});
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(10);
    layout->SetPadding({20, 20, 30, 30});
    layout->SetChildAlignment(TextAnchor::UpperCenter);
    Node* a = ui.Box("a", list, {}, {100, 50});
    Node* b = ui.Box("b", list, {}, {200, 80});
    Node* off = ui.Box("off", list, {}, {200, 80});
    off->SetActive(false);
    Node* c = ui.Box("c", list, {}, {300, 40});
    // A pivot at the upper-left corner would shift the child if the layout placed pivots instead
    // of edges.
    c->SetPivot({0, 1});
    layout->RebuildImmediate();
    // Top of the list is at y = 300; each child's top edge follows the one above.
    EXPECT_EQ(a->GetWorldCorners()[1].XY(), Vec2(-50, 270));
    EXPECT_EQ(b->GetWorldCorners()[1].XY(), Vec2(-100, 210));
    EXPECT_EQ(c->GetWorldCorners()[1].XY(), Vec2(-150, 120)) << "its own pivot does not matter";
    EXPECT_EQ(layout->PreferredHeight(), 30 + 50 + 10 + 80 + 10 + 40 + 30);

    layout->SetFitHeight(true);
    layout->SetControlChildWidth(true);
    layout->RebuildImmediate();
    // The list shrinks from 600 to its preferred height, 30 + 50 + 10 + 80 + 10 + 40 + 30 = 250.
    EXPECT_EQ(list->Size().y, 250);
    // The list's width less its left and right padding: 400 - 20 - 20 = 360.
    EXPECT_EQ(a->Size().x, 360);
}

// The content is 1000 high in a view of 300, so it can move by 700. Its position runs from 0 at
// the top to 700 at the bottom, while the normalized position runs the other way, from 1 to 0.
TEST(ScrollRect, DragsWithinBoundsAndCoasts) {
    UI ui;
    Node* view = ui.Box("view", nullptr, {0, 0}, {400, 300});
    Node* content = Node::Create("content", view);
    // Anchored along the view's top edge with the pivot at its own top, the content has y = 0 at
    // the start, and y grows as it is scrolled.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1000});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    ui.rt.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1) << "starts at the top";

    scroll->BeginDrag({0, 0});
    ui.rt.Frame(1.0 / 60);
    scroll->Drag({0, 200});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 200);
    ui.rt.Frame(1.0 / 60);
    // Drag takes the pointer's position, not a step: 5000 from the start point would go far past
    // the end and is held at 1000 - 300 = 700.
    scroll->Drag({0, 5000});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 700) << "clamped at the bottom";
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);

    scroll->SetVerticalNormalizedPosition(1);
    // Starts from a new point at the top, so the clamped drag before it has no part in the
    // distance.
    scroll->BeginDrag({0, 0});
    ui.rt.Frame(1.0 / 60);
    scroll->Drag({0, 20});
    // Frames between the drags give the movement a duration, from which the release speed follows;
    // here the pointer moves 20 units per frame.
    ui.rt.Frame(1.0 / 60);
    scroll->Drag({0, 40});
    scroll->EndDrag();
    const float released = content->AnchoredPosition().y;
    ui.rt.RunFrames(30);
    const float coasted = content->AnchoredPosition().y;
    EXPECT_GT(coasted, released + 10) << "keeps moving after the finger lifts";
    ui.rt.RunFrames(300);
    // Compared exactly, so the speed has to end at zero and not just become small.
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0)) << "and comes to rest";
}

// Sends touches the whole way from the input script through hit testing to the widgets. The
// screen's centre is (540, 960), so the list covers y = 360 to 760 and the button y = 1300 to
// 1420.
TEST(Widgets, TouchesClickButtonsAndDragLists) {
    UI ui;
    // A list in the lower half with a button over its top, and a button elsewhere.
    Node* view = ui.Box("view", nullptr, {0, -400}, {600, 400});
    view->AddComponent<Image>();
    Node* content = Node::Create("content", view);
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    Node* btn = ui.Box("btn", nullptr, {0, 400}, {300, 120});
    btn->AddComponent<Image>();
    int clicks = 0;
    btn->AddComponent<Button>()->AddListener([&] { ++clicks; });

    // Screen pixels: origin at the lower-left corner; the button sits at (540, 1360).
    ScriptedTouches tap;
    // The first tap hits the button's centre; the second, at y = 1600, is 180 pixels above its top
    // edge.
    tap.Tap({540, 1360}).Wait(2).Tap({540, 1600});
    Input::Play(std::move(tap));
    ui.rt.RunFrames(8);
    EXPECT_EQ(clicks, 1) << "a tap on the button clicks it; one beside it does not";

    ScriptedTouches drag;
    drag.Down(1, {540, 500}).Wait(1);
    // Ten steps of 30 pixels take the finger from y = 500 to 800. That is above the list's top
    // edge at 760, so the drag must stay with the list after the finger leaves it.
    for (int i = 1; i <= 10; ++i) drag.Move(1, {540, 500.0f + 30 * i}).Wait(1);
    Input::Play(std::move(drag));
    // Runs longer than the script. No lift has been played, so the finger is still down and the
    // list still counts as dragged.
    ui.rt.RunFrames(30);
    EXPECT_TRUE(scroll->Dragging());
    // The full 300 pixels arrive, so no distance is lost to telling a drag from a tap.
    EXPECT_NEAR(content->AnchoredPosition().y, 300, 1) << "the list follows the finger";
    ScriptedTouches lift;
    lift.Up(1, {540, 800});
    // A second script lifts the same finger, number 1, where it stopped. The still frames before
    // this have used up its speed, so the list must not coast.
    Input::Play(std::move(lift));
    ui.rt.RunFrames(30);
    EXPECT_FALSE(scroll->Dragging());
    EXPECT_NEAR(content->AnchoredPosition().y, 300, 1) << "a finger held still before lifting does not fling";
}
