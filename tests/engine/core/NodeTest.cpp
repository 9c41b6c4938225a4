/*
 * Checks the scene graph: activity, sibling order, path lookup, component notifications, deferred
 * destruction and the placement of rectangles and transforms. Each test first makes a Runtime,
 * whose scene receives the nodes that Node::Create makes. Most changes to the tree show at once,
 * but destruction is only requested and takes effect in a later Frame. The Journal component
 * records its notifications as text, so their order can be compared as a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {

// Writes every notification it gets to a shared journal.
class Journal : public Component {
public:
    // The log is borrowed, not owned. It must outlive the component, which may still write to it
    // while the runtime is torn down.
    Journal(std::vector<std::string>* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { _log->push_back(_tag + ":" + what); }
    std::vector<std::string>* _log;
    std::string _tag;
};

class Marker : public Component {};

std::vector<std::string> Names(const Node* parent) {
    std::vector<std::string> out;
    for (size_t i = 0; i < parent->ChildCount(); ++i) out.push_back(parent->GetChild(i)->Name());
    return out;
}

}  // namespace

TEST(Node, ActiveInHierarchyFollowsTheAncestors) {
    Runtime rt;
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);

    b->SetActive(false);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy());
    // ActiveSelf is the node's own flag and ignores the ancestors, so it stays true while the
    // inactive b holds c off.
    EXPECT_TRUE(c->ActiveSelf());

    c->SetActive(false);
    b->SetActive(true);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy()) << "its own flag still holds it off";

    // Moving under an inactive parent makes a node inactive in the hierarchy.
    Node* off = Node::Create("off");
    off->SetActive(false);
    b->SetParent(off);
    EXPECT_FALSE(b->ActiveInHierarchy());
}

TEST(Node, SiblingOrderAndFindByPath) {
    Runtime rt;
    Node* root = Node::Create("root");
    Node* x = Node::Create("x", root);
    Node::Create("y", root);
    Node* z = Node::Create("z", root);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"x", "y", "z"}));

    z->SetAsFirstSibling();
    EXPECT_EQ(Names(root), (std::vector<std::string>{"z", "x", "y"}));
    x->SetAsLastSibling();
    EXPECT_EQ(Names(root), (std::vector<std::string>{"z", "y", "x"}));
    // The index is the place after the move: x leaves index 2 and lands between z and y.
    x->SetSiblingIndex(1);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"z", "x", "y"}));
    EXPECT_EQ(x->GetSiblingIndex(), 1);

    // The inner call makes "top" under x first, so the button ends up at x/top/btn_close.
    Node* deep = Node::Create("btn_close", Node::Create("top", x));
    deep->SetActive(false);
    EXPECT_EQ(root->Find("x/top/btn_close"), deep) << "inactive nodes are found too";
    EXPECT_EQ(root->Find("x/missing/btn_close"), nullptr);
    EXPECT_EQ(root->Find(""), root);
    // The scene looks up a path that starts with the root's own name, while Node::Find takes one
    // relative to the node it is called on.
    EXPECT_EQ(rt.GetScene().FindByPath("root/x/top"), deep->Parent());
    EXPECT_EQ(deep->Path(), "root/x/top/btn_close");

    // A node cannot move under its own descendant.
    x->SetParent(deep);
    // The move is refused and the old parent stays. Accepting it would close a loop, since deep
    // lies below x, and cut both off from the root.
    EXPECT_EQ(x->Parent(), root);
}

TEST(Node, DestroyIsDeferredAndEmptiesReferences) {
    std::vector<std::string> log;  // outlives the runtime, whose teardown still notifies
    Runtime rt;
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    Node* grandchild = Node::Create("grandchild", child);
    grandchild->AddComponent<Journal>(&log, "g");
    // These references empty themselves when their target is gone. The raw pointers must not be
    // used after the frame below.
    Ref<Node> childRef(child);
    Ref<Node> grandRef(grandchild);
    Ref<Journal> journalRef(grandchild->GetComponent<Journal>());

    child->Destroy();
    EXPECT_TRUE(childRef) << "still there until the end of the frame";
    EXPECT_EQ(parent->Find("child"), child);
    EXPECT_TRUE(child->IsDestroying());

    // Drops the Awake and OnEnable from adding the component, so the list below holds only what
    // the frame causes.
    log.clear();
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandRef);
    EXPECT_FALSE(journalRef);
    EXPECT_EQ(parent->ChildCount(), 0u);
    // The frame ran its update and late update first; destruction comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"g:Start", "g:Update", "g:LateUpdate", "g:OnDisable", "g:OnDestroy"}));
}

TEST(Node, ComponentsAreNotifiedInOrder) {
    std::vector<std::string> log;  // outlives the runtime, whose teardown still notifies
    Runtime rt;
    Node* n = Node::Create("n");
    // The node is switched off before the component is added, as on an active node Awake and
    // OnEnable would come at once.
    n->SetActive(false);
    auto* j = n->AddComponent<Journal>(&log, "j");
    EXPECT_TRUE(log.empty()) << "nothing while the node was never active";

    n->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"j:Awake", "j:OnEnable"}));
    log.clear();

    rt.Frame(1.0 / 60);
    rt.Frame(1.0 / 60);
    // Start comes once, before the first Update. The second frame brings only Update and
    // LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"j:Start", "j:Update", "j:LateUpdate", "j:Update", "j:LateUpdate"}));
    log.clear();

    j->SetEnabled(false);
    // A frame with the component disabled adds nothing to the log, which is why the list below has
    // no Update.
    rt.Frame(1.0 / 60);
    j->SetEnabled(true);
    n->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"j:OnDisable", "j:OnEnable", "j:OnDisable"}));
    log.clear();

    j->Destroy();
    rt.Frame(1.0 / 60);
    // There is no second OnDisable, because switching the node off has already sent it.
    EXPECT_EQ(log, (std::vector<std::string>{"j:OnDestroy"}));
    EXPECT_EQ(n->GetComponent<Journal>(), nullptr);
}

TEST(Node, StartWaitsForAnEnabledComponentAndItsFirstFrame) {
    std::vector<std::string> log;  // outlives the runtime, whose teardown still notifies
    Runtime rt;
    Node* n = Node::Create("n");
    auto* j = n->AddComponent<Journal>(&log, "j");
    j->SetEnabled(false);
    // This frame passes while the component is disabled and must not use up its Start, which comes
    // in the first frame after it is enabled.
    rt.Frame(1.0 / 60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "j:Start"), 0);
    j->SetEnabled(true);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(std::count(log.begin(), log.end(), "j:Start"), 1);
}

TEST(Node, ComponentLookup) {
    Runtime rt;
    Node* root = Node::Create("root");
    Node* hidden = Node::Create("hidden", root);
    hidden->SetActive(false);
    auto* m = hidden->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    // The upward search begins at the node itself, and it finds the component although the node is
    // inactive.
    EXPECT_EQ(hidden->GetComponentInParent<Marker>(), m);
    EXPECT_EQ(m->GetComponent<Marker>(), m);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

TEST(Node, HandlersMayDestroyAndCreateDuringTeardown) {
    Runtime rt;
    // Its OnDestroy changes the scene while the scene is being cleared: it requests another
    // destruction and adds a root. The flush must cope with both.
    struct Spawner : Component {
        Ref<Node> other;
        void OnDestroy() override {
            if (other) other->Destroy();
            Node::Create("born-in-teardown");
        }
    };
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    a->AddComponent<Spawner>()->other = b;
    Ref<Node> bRef(b);
    a->Destroy();
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(bRef) << "destroyed by a handler in the same flush";
    // The node made by the handler was never marked for destruction, so it must survive the flush
    // that created it.
    EXPECT_NE(rt.GetScene().FindRoot("born-in-teardown"), nullptr);
}

TEST(Scene, PersistentRootsSurviveUnload) {
    Runtime rt;
    Node* keep = Node::Create("ZorvSdkCallback");
    Node* drop = Node::Create("level");
    rt.GetScene().DontDestroyOnLoad(keep);
    Ref<Node> dropRef(drop);
    rt.GetScene().Unload();
    // The unloaded root is checked only after a frame, since destruction waits for the end of one.
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(rt.GetScene().FindRoot("ZorvSdkCallback"), keep);
}

TEST(RectTransform, AnchorsPivotAndSize) {
    Runtime rt;
    Node* canvas = Node::Create("canvas");
    canvas->SetSizeDelta({1080, 1920});

    // Stretched over the whole parent with a 10-unit margin on every side.
    Node* panel = Node::Create("panel", canvas);
    // The size is the anchor span times the parent's size plus the size delta: 1080 - 20 = 1060
    // and 1920 - 20 = 1900.
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({-20, -20});
    EXPECT_EQ(panel->Size(), Vec2(1060, 1900));
    EXPECT_EQ(panel->LocalPosition().XY(), Vec2(0, 0));

    // Anchored to the top-left corner, pivot at its own top-left.
    Node* badge = Node::Create("badge", canvas);
    badge->SetAnchors({0, 1}, {0, 1});
    badge->SetPivot({0, 1});
    badge->SetSizeDelta({100, 50});
    badge->SetAnchoredPosition({20, -30});
    // Local positions count from the middle of the canvas, so its top-left corner is (-540, 960).
    // The anchored offset (20, -30) is added to that, giving (-520, 930).
    EXPECT_EQ(badge->LocalPosition().XY(), Vec2(-540 + 20, 960 - 30));
    const auto corners = badge->GetWorldCorners();
    EXPECT_EQ(corners[0].XY(), Vec2(-520, 880));  // bottom-left
    EXPECT_EQ(corners[1].XY(), Vec2(-520, 930));  // top-left
    EXPECT_EQ(corners[2].XY(), Vec2(-420, 930));  // top-right
    EXPECT_EQ(corners[3].XY(), Vec2(-420, 880));  // bottom-right

    // The rectangle follows the parent's size.
    canvas->SetSizeDelta({1080, 2340});
    EXPECT_EQ(panel->Size(), Vec2(1060, 2320));
    // The top edge is now at 2340 / 2 = 1170, and 30 below it is 1140. The x value stays, as the
    // width did not change.
    EXPECT_EQ(badge->LocalPosition().XY(), Vec2(-520, 1140));

    badge->SetLocalPosition({0, 0, 0});
    // Setting the local position works back to the offset from the anchor: 0 - (-540) = 540 and 0
    // - 1170 = -1170.
    EXPECT_EQ(badge->AnchoredPosition(), Vec2(540, -1170));
}

TEST(Transform, WorldPositionThroughRotationAndScale) {
    Runtime rt;
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({100, 0, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale(2);
    Node* child = Node::Create("child", parent);
    child->SetLocalPosition({10, 0, 0});
    // Scale comes first, then rotation, then translation: (10, 0) becomes (20, 0), a quarter turn
    // makes it (0, 20), and the parent's position gives (100, 20).
    const Vec3 w = child->WorldPosition();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);

    child->SetWorldPosition({0, 0, 0});
    EXPECT_NEAR(child->WorldPosition().x, 0, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 0, 1e-3);

    // Keeping the world placement when moving to another parent.
    child->SetWorldPosition({50, 60, 0});
    // With true the world placement is kept, so the parent's scale of 2 and rotation of 90 degrees
    // move into the child's own local values.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->LocalPosition().x, 50, 1e-3);
    EXPECT_NEAR(child->LocalPosition().y, 60, 1e-3);
    EXPECT_NEAR(child->LocalScale().x, 2, 1e-5);
    EXPECT_NEAR(child->LocalRotation(), 90, 1e-5);
}
