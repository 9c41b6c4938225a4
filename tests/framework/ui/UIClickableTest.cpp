/*
 * Calls pointer handlers directly, with no real input, on two UI classes: a component that finds
 * itself a graphic to receive touches and passes events to its callbacks, and a view base with
 * button listeners, a canvas group and a sound shortcut. The sound player is static, so the test
 * that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/ui/UIClickable.h"
#include "framework/ui/ViewBase.h"

using namespace GKIT::UI;
using Engine::Node;

TEST(UIClickable, FindsItsGraphicOrAddsAClearImage) {
    Engine::Runtime runtime;
    // Its own graphic.
    Node* own = Node::Create("own");
    auto* ownImage = own->AddComponent<Engine::Image>();
    // Switched off first, so the check below proves that adding the component switched it on.
    ownImage->SetRaycastTarget(false);
    EXPECT_EQ(own->AddComponent<UIClickable>()->Graphic(), ownImage);
    EXPECT_TRUE(ownImage->IsRaycastTarget());

    // The first graphic below it.
    Node* parent = Node::Create("parent");
    // The graphic sits two levels down, so looking at direct children alone would miss it.
    Node* deep = Node::Create("deep", Node::Create("mid", parent));
    auto* deepImage = deep->AddComponent<Engine::Image>();
    EXPECT_EQ(parent->AddComponent<UIClickable>()->Graphic(), deepImage);

    // None: a fully transparent image is added to receive the touches.
    Node* bare = Node::Create("bare");
    auto* clickable = bare->AddComponent<UIClickable>();
    auto* added = bare->GetComponent<Engine::Image>();
    ASSERT_TRUE(added);
    EXPECT_EQ(clickable->Graphic(), added);
    EXPECT_EQ(added->GetColor(), Engine::Color::Clear());
    EXPECT_TRUE(added->IsRaycastTarget());
}

TEST(UIClickable, PointerEventsReachTheCallbacksThatAreSet) {
    Engine::Runtime runtime;
    auto* c = Node::Create("btn")->AddComponent<UIClickable>();
    std::vector<std::string> journal;
    // One event object serves all the calls, since the callbacks take no arguments.
    Engine::PointerEvent e;
    c->OnPointerDown(e);  // nothing set: nothing happens
    c->OnTouchDown = [&] { journal.push_back("down"); };
    c->OnTouchUp = [&] { journal.push_back("up"); };
    c->OnClicked = [&] { journal.push_back("click"); };
    c->OnPointerDown(e);
    c->OnPointerUp(e);
    c->OnPointerClick(e);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));
}

namespace {
class Panel : public Game::ViewBase {
public:
    int closes = 0;
    void OnClose() { ++closes; }
};
}  // namespace

TEST(ViewBase, ButtonsAndGroupAlphaAndShortcuts) {
    Engine::Runtime runtime;
    Node* node = Node::Create("panel");
    auto* group = node->AddComponent<Engine::CanvasGroup>();
    // Starts hidden, so the alpha of 1 below can only come from creating the view.
    group->SetAlpha(0);
    auto* button = Node::Create("btn_close", node)->AddComponent<Engine::Button>();
    auto* panel = UIElementBase::Create<Panel>(node);
    EXPECT_EQ(panel->CanvasGroup(), group);
    EXPECT_EQ(group->GetAlpha(), 1.0f) << "a container shows its group at once";

    panel->AddButton(button, Game::ViewBase::ButtonCallback::Member(panel, &Panel::OnClose));
    button->OnPointerClick({});
    EXPECT_EQ(panel->closes, 1);
    // This callback is built anew. Removal matches it by object and method, so callers need not
    // keep the one they added.
    panel->RemoveButton(button, Game::ViewBase::ButtonCallback::Member(panel, &Panel::OnClose));
    button->OnPointerClick({});
    EXPECT_EQ(panel->closes, 1);
    EXPECT_EQ(button->ListenerCount(), 0u);

    std::string played;
    Game::ViewBase::SoundPlayer = [&](const std::string& key, float delay, float pitch) {
        // Three characters keep one decimal: a delay of 0 gives "0.0" and a pitch of 1 gives
        // "1.0", the values used when PlaySound gets only a key.
        played = key + "@" + std::to_string(delay).substr(0, 3) + "x" + std::to_string(pitch).substr(0, 3);
    };
    panel->PlaySound("sfx_click");
    // The lambda refers to a local of this test, so it must not stay behind in the static.
    Game::ViewBase::SoundPlayer = nullptr;
    EXPECT_EQ(played, "sfx_click@0.0x1.0");
    panel->PlaySound("unheard");  // no sound manager yet: nothing, and no crash
    EXPECT_EQ(&Game::ViewBase::Tools(), &GKIT::ToolsMan::Instance());
}
