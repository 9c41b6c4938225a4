/*
 * Follows a view through its life on a node: creation, lookups through the node's UIBinder,
 * events, delays, child views and the end. A probe view writes its lifecycle calls to a journal
 * owned by the test, which compares it with the expected order. View and node can end apart:
 * Dispose releases events and children but leaves the node, while destroying the node takes the
 * view with it on a later frame. The event bus is shared by the whole process, so the tests that
 * use it check that their event has no listener left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "framework/ui/TemplateComponents.h"
#include "framework/ui/UIClickable.h"
#include "framework/ui/UIContainerBase.h"
#include "framework/ui/Variable.h"

using namespace GKIT;
using namespace GKIT::UI;
using Engine::Node;

namespace {

// Journals its lifecycle and looks up its parts the way game views do.
class ProbeView : public UIContainerBase {
public:
    // The journal is borrowed and may be null, in which case nothing is noted. OnLoaded is set
    // here because it fires during creation, before the test gets hold of the view.
    explicit ProbeView(std::vector<std::string>* journal = nullptr, std::string tag = "view")
        : _journal(journal), _tag(std::move(tag)) {
        OnLoaded = [this] { Note("OnLoaded"); };
    }
    // By now the view is bound, so lookups by name work; on an unbound view they give null.
    void OnCreateOver() override {
        UIContainerBase::OnCreateOver();
        Note("OnCreateOver");
        close = FindUI<UIClickable>("btn_close");
        closeNode = FindUI<Node>("btn_close");
        // Differs from the variable's name only in case and so stays null: names must match
        // exactly.
        wrongCase = FindUI<UIClickable>("Btn_Close");
    }
    void Init() override { Note("Init"); }
    void OnStart() override { Note("OnStart"); }
    void OnEnabled() override { Note("OnEnabled"); }
    void OnDisabled() override { Note("OnDisabled"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Notes itself before the base class goes on to the children, so a parent's line comes ahead
    // of theirs.
    void Dispose() override {
        Note("Dispose");
        UIContainerBase::Dispose();
    }
    // A listener with the signature the event bus expects; tests add and remove it as a member
    // callback.
    void OnHammer(const std::any&) { Note("hammer"); }

    UIClickable* close = nullptr;
    Node* closeNode = nullptr;
    UIClickable* wrongCase = nullptr;

private:
    void Note(const std::string& what) {
        if (_journal) _journal->push_back(_tag + ":" + what);
    }
    std::vector<std::string>* _journal;
    std::string _tag;
};

// Parses a template whose binder lists parts and plain values. An objectValue names a node by its
// path below the root, plus a component type where a component is meant; a dataValue carries an
// encoded value. Registration comes first because the JSON names UIBinder and UIClickable.
std::shared_ptr<Engine::TemplateAsset> Window() {
    RegisterTemplateComponents();
    std::vector<Engine::AssetError> errors;
    auto t = Engine::TemplateAsset::Parse(nlohmann::json::parse(R"({
      "root": {"name": "window_test",
        "components": [{"type": "UIBinder", "properties": {"bindScriptPath": "ui/WindowTest", "variables": [
          {"name": "btn_close", "variableType": "Component", "objectValue": {"node": "top/btn_close", "component": "UIClickable"}},
          {"name": "top", "variableType": "SceneObject", "objectValue": {"node": "top"}},
          {"name": "count", "variableType": "Integer", "dataValue": "BwAAAA=="},
          {"name": "speed", "variableType": "Float", "dataValue": "AACAPw=="},
          {"name": "tint", "variableType": "Color", "dataValue": ""},
          {"name": "title", "variableType": "String", "dataValue": "5o+Q546w"}
        ]}}],
        "children": [{"name": "top", "children": [{"name": "btn_close", "components": [{"type": "UIClickable"}]}]}]}
    })"), "window_test", "uipanel", "uipanel/window_test.template.json", errors);
    EXPECT_TRUE(t) << (errors.empty() ? "" : errors[0].Text());
    return t;
}

}  // namespace

TEST(UIElement, BindsInOrderAndFindsPartsByExactName) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still notifies views
    Engine::Runtime runtime;
    Node* copy = Window()->Instantiate(nullptr);
    // Arguments after the node go on to the ProbeView constructor.
    auto* view = UIElementBase::Create<ProbeView>(copy, &journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"view:OnCreateOver", "view:Init", "view:OnLoaded"}));
    ASSERT_TRUE(view->close);
    EXPECT_EQ(view->close->GetNode(), copy->Find("top/btn_close"));
    // The same variable, asked for as a Node, gives the node that carries the component.
    EXPECT_EQ(view->closeNode, copy->Find("top/btn_close"));
    EXPECT_EQ(view->wrongCase, nullptr);
    EXPECT_EQ(view->FindUI<Node>("top"), copy->Find("top"));
    EXPECT_EQ(view->FindObj<int>("count"), 7);
    EXPECT_FLOAT_EQ(view->FindObj<float>("speed"), 1.0f);
    EXPECT_EQ(view->FindObj<Engine::Color>("tint"), Engine::Color::White());
    // An unknown name gives the zero value of the type asked for, which for a color is clear.
    EXPECT_EQ(view->FindObj<Engine::Color>("no_such"), Engine::Color::Clear());
    EXPECT_EQ(view->FindObj<int>("no_such"), 0);
    EXPECT_EQ(view->Binder()->variables.Find("title")->GetString(), "提现");
    EXPECT_EQ(view->Binder()->bindScriptPath, "ui/WindowTest");
    // Find walks the node path while FindUI asks the binder by name; both end at the same
    // component.
    EXPECT_EQ(view->Find<UIClickable>("top/btn_close"), view->close);

    // The node's first frame, then hiding and showing, reach the view.
    journal.clear();
    runtime.Frame(1.0 / 60);
    view->SetActive(false);
    view->SetActive(true);
    // OnStart waits for the first frame. OnEnabled comes only with a later show: neither the
    // creation nor the first frame reported it.
    EXPECT_EQ(journal, (std::vector<std::string>{"view:OnStart", "view:OnDisabled", "view:OnEnabled"}));

    // The view dies with its node.
    Engine::Ref<UIElementBase> ref(view);
    journal.clear();
    copy->Destroy();
    runtime.Frame(1.0 / 60);
    // Dispose is not in the list: the node's death reaches the view through OnDisabled and
    // OnDestroy alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"view:OnDisabled", "view:OnDestroy"}));
    // The Ref turns empty once its view is gone, which can be tested where the raw pointer may no
    // longer be used.
    EXPECT_FALSE(ref);
}

TEST(UIElement, WithoutABinderLookupsGiveZeroValues) {
    Engine::Runtime runtime;
    Node* plain = Node::Create("plain");
    // Lives on the stack with no node and no binder, so lookups have nothing to ask and must fall
    // back to zero values.
    ProbeView loose;  // never bound
    EXPECT_EQ(loose.FindObj<int>("count"), 0);
    EXPECT_EQ(loose.FindObj<float>("speed"), 0.0f);
    EXPECT_EQ(loose.FindObj<Engine::Color>("tint"), Engine::Color::Clear());
    EXPECT_EQ(loose.FindUI<Node>("top"), nullptr);
    // Binding adds a binder to a node that has none.
    auto* view = UIElementBase::Create<ProbeView>(plain);
    EXPECT_TRUE(plain->GetComponent<UIBinder>());
    EXPECT_EQ(view->Name(), "plain");
    view->SetScale(2);
    EXPECT_EQ(view->Scale(), 2);
    view->SetLocalPosition({3, 4});
    // The position is set from two numbers, and z stays 0.
    EXPECT_EQ(view->GetNode()->LocalPosition().z, 0);
    EXPECT_EQ(view->LocalPosition(), (Engine::Vec2{3, 4}));
}

TEST(UIElement, EventsRememberTheLastCallbackPerName) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still notifies views
    Engine::Runtime runtime;
    // The suffix keeps this name apart from other events on the shared bus.
    const std::string hammer = "Hammer#UIElement";
    auto* view = UIElementBase::Create<ProbeView>(Node::Create("v"), &journal);
    EventCallback a = [&](const std::any&) { journal.push_back("a"); };
    EventCallback b = [&](const std::any&) { journal.push_back("b"); };
    view->AddEvent(hammer, a);
    // The bus now holds both callbacks, but the view remembers only b under this name, as its
    // disposal shows below.
    view->AddEvent(hammer, b);
    view->AddEvent(hammer, EventCallback());  // ignored
    EXPECT_EQ(GEvent::Count(hammer), 2u);
    journal.clear();
    view->SendEvent(hammer);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

    // Disposal releases what the view remembers: b, not the replaced a.
    view->Dispose();
    // Also drops the line that Dispose itself wrote, leaving only what the next Send adds.
    journal.clear();
    GEvent::Send(hammer);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    // The view has forgotten this callback, so the test must release it. Left on the bus, it would
    // still refer to the journal, which ends with this test.
    GEvent::Release(hammer, a);
    EXPECT_FALSE(GEvent::Has(hammer));

    // A member callback can be removed with a freshly made twin.
    view->AddEvent(hammer, EventCallback::Member(view, &ProbeView::OnHammer));
    // The twin matches by object and method, as the listener added above is not kept anywhere.
    view->RemoveEvent(hammer, EventCallback::Member(view, &ProbeView::OnHammer));
    EXPECT_FALSE(GEvent::Has(hammer));
}

TEST(UIElement, AViewDyingWithItsNodeLeavesTheBus) {
    const std::string money = "Money#UIElement";
    {
        // The inner scope ends the runtime too, so the check below comes after view and node are
        // both gone.
        Engine::Runtime runtime;
        auto* view = UIElementBase::Create<ProbeView>(Node::Create("v"));
        view->AddEvent(money, EventCallback::Member(view, &ProbeView::OnHammer));
        ASSERT_TRUE(GEvent::Has(money));
        // Nobody calls Dispose here: the view's end alone has to take its listener off the bus.
        view->GetNode()->Destroy();
        runtime.Frame(1.0 / 60);
    }
    EXPECT_FALSE(GEvent::Has(money)) << "a later event would call the freed view";
    GEvent::Send(money);
}

TEST(UIElement, DelayZeroWaitsForTheNextFrameAndRoutinesStopWithTheNode) {
    Engine::Runtime runtime;
    auto* view = UIElementBase::Create<ProbeView>(Node::Create("v"));
    int now = 0, later = 0;
    view->Delay(0, [&] { ++now; });
    view->Delay(0.5, [&] { ++later; });
    EXPECT_EQ(now, 0);
    runtime.Frame(1.0 / 60);
    EXPECT_EQ(now, 1);
    // The frame above and these 0.4 seconds make about 0.417, short of the 0.5 asked for; the next
    // 0.2 bring it to about 0.617.
    runtime.RunFor(0.4);
    EXPECT_EQ(later, 0);
    runtime.RunFor(0.2);
    EXPECT_EQ(later, 1);

    int never = 0;
    view->Delay(0.3, [&] { ++never; });
    Node* doomed = Node::Create("doomed");
    // Here Destroy takes a delay, so the node goes only after 0.05 seconds, within the 0.1 run
    // next.
    view->Destroy(doomed, 0.05);
    runtime.RunFor(0.1);
    EXPECT_EQ(runtime.GetScene().FindRoot("doomed"), nullptr);
    view->GetNode()->Destroy();
    // The callback was due 0.3 seconds after its start, of which 0.1 has passed, so it would fall
    // well inside this run. Destroying the node has stopped it.
    runtime.RunFor(0.4);
    EXPECT_EQ(never, 0);
}

TEST(UIContainer, AddSubUITwiceGivesTwoViewsOutsideChildren) {
    Engine::Runtime runtime;
    auto* parent = UIElementBase::Create<ProbeView>(Node::Create("parent"));
    Node* shared = Node::Create("shared", parent->GetNode());
    auto* one = parent->AddSubUI<ProbeView>(shared);
    // Passing the binder instead of the node adds another view to the same node. The binder counts
    // both.
    auto* two = parent->AddSubUI<ProbeView>(shared->GetComponent<UIBinder>());
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->GetNode(), two->GetNode());
    // Views made from a node or binder are not listed as children, so the parent's disposal does
    // not reach them through that list.
    EXPECT_TRUE(parent->Children().empty());
    EXPECT_EQ(shared->GetComponent<UIBinder>()->ViewCount(), 2u);

    shared->Destroy();
    runtime.Frame(1.0 / 60);
    // The cast picks the overload that takes a Node, as a bare nullptr would fit more than one. A
    // null node gives a null view.
    EXPECT_EQ(parent->AddSubUI<ProbeView>(static_cast<Node*>(nullptr)), nullptr);
}

TEST(UIContainer, DisposalDisposesChildrenOnceAndKeepsNodes) {
    std::vector<std::string> journal;  // outlives the runtime, whose teardown still notifies views
    Engine::Runtime runtime;
    auto* parent = UIElementBase::Create<ProbeView>(Node::Create("parent"), &journal, "parent");
    auto* a = UIElementBase::Create<ProbeView>(Node::Create("a", parent->GetNode()), &journal, "a");
    auto* b = UIElementBase::Create<ProbeView>(Node::Create("b", parent->GetNode()), &journal, "b");
    parent->AddChild(a);
    parent->AddChild(b);
    // Adding a child again changes nothing: the size stays 2, and the disposal below reaches it
    // once.
    parent->AddChild(a);
    EXPECT_EQ(parent->Children().size(), 2u);
    EXPECT_EQ(a->ParentUI(), parent);
    EXPECT_EQ(parent->GetChildByName("b"), b);
    EXPECT_FALSE(parent->RemoveChild("nobody"));

    journal.clear();
    parent->Dispose();
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:Dispose", "a:Dispose", "b:Dispose"}));
    EXPECT_TRUE(parent->Children().empty());
    // A frame runs first, so a node marked for destruction would be gone by the check.
    runtime.Frame(1.0 / 60);
    EXPECT_TRUE(parent->GetNode() && a->GetNode() && b->GetNode());

    // DestroyChild removes, then disposes, and leaves the node.
    parent->AddChild(a);
    journal.clear();
    // Works on a parent that was disposed before: disposal emptied its list but did not stop it
    // from taking children.
    parent->DestroyChild("a");
    EXPECT_EQ(journal, std::vector<std::string>{"a:Dispose"});
    EXPECT_TRUE(parent->Children().empty());
    EXPECT_TRUE(a->GetNode());

    // Drawing order among siblings.
    b->GetNode()->SetAsLastSibling();
    auto* bView = static_cast<ProbeView*>(b);
    // With two siblings the indexes are 0 and 1, and the last one is drawn on top. SetToBottom
    // therefore gives 0 and SetToTop gives 1.
    EXPECT_EQ(bView->GetNode()->GetSiblingIndex(), 1);
    bView->SetToBottom();
    EXPECT_EQ(bView->GetNode()->GetSiblingIndex(), 0);
    bView->SetToTop();
    EXPECT_EQ(bView->GetNode()->GetSiblingIndex(), 1);
}

namespace {
// Keeps the event names in the order they arrive, so a test sees both what came and how often.
class AnimatedView : public UIElementBase {
public:
    std::vector<std::string> events;
    void OnAnimEvent(const std::string& name) override { events.push_back(name); }
};
}  // namespace

TEST(UIElement, AnimationEventsReachTheViewThroughTheBinder) {
    Engine::Runtime runtime;
    Node* node = Node::Create("popup");
    // Added before the view is created, which then offers it as its AnimController.
    auto* animator = node->AddComponent<Engine::Animator>();
    auto* view = UIElementBase::Create<AnimatedView>(node);
    EXPECT_EQ(view->AnimController(), animator);
    // The animator hands its events to every listener on the node: the binder is one.
    static_cast<Engine::AnimationEventListener*>(view->Binder())->OnAnimationEvent("open_end");
    EXPECT_EQ(view->events, std::vector<std::string>{"open_end"});

    // Without an animator the binder forwards nothing.
    auto* still = UIElementBase::Create<AnimatedView>(Node::Create("still"));
    EXPECT_EQ(still->AnimController(), nullptr);
    // Handed straight to the binder, since this node has no animator to send it.
    still->Binder()->OnFrameEvent("close_end");
    EXPECT_TRUE(still->events.empty());
}
