/*
 * A tree of named nodes in which the scene owns the roots and each node owns its children and
 * components. Reparenting moves that ownership: DetachFromParent hands the node out and AttachTo
 * stores it in its new place. Positions and sizes follow from anchors, pivot and the parent's
 * rectangle. The resulting rectangle and world matrix are kept per node and dropped down the
 * subtree by LayoutChanged or WorldMoved, so a change to a field they depend on must be followed
 * by one of these.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

Node::Node(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {}

std::unique_ptr<Node> Node::Make(std::string name, Scene* scene) {
    return std::unique_ptr<Node>(new Node(std::move(name), scene));
}

Node* Node::Create(std::string name, Node* parent) {
    Scene* scene = parent ? parent->_scene : Scene::Current();
    auto node = Make(std::move(name), scene);
    Node* raw = node.get();
    raw->AttachTo(parent, std::move(node));
    return raw;
}

Node::~Node() {
    // Children and components go first, while this node is still whole.
    _children.clear();
    _components.clear();
}

std::string Node::Path() const {
    std::string path = _name;
    for (const Node* n = _parent; n; n = n->_parent) path = n->_name + "/" + path;
    return path;
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

// ---- activity

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root counts as having an active parent.
    RefreshActive(_parent ? _parent->_activeInHierarchy : true);
}

void Node::RefreshActive(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    // Switching on a node under an inactive parent ends here: only its own wish is recorded, and
    // it takes effect when the parent is activated.
    if (now == _activeInHierarchy) return;
    // Flags first, for the whole subtree, so that notifications see a consistent tree.
    SetHierarchyFlag(now);
    DeliverRefresh();
}

void Node::SetHierarchyFlag(bool active) {
    _activeInHierarchy = active;
    for (auto& child : _children)
        if (child->_activeSelf) child->SetHierarchyFlag(active);
}

// Parents before children. Index loops: handlers may add components or children.
void Node::DeliverRefresh() {
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->Refresh();
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_activeSelf) _children[i]->DeliverRefresh();
}

// ---- hierarchy

std::unique_ptr<Node> Node::DetachFromParent() {
    // The caller receives ownership, so dropping the result destroys the node.
    if (!_parent) return _scene->RemoveRoot(this);
    auto& siblings = _parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    return self;
}

void Node::AttachTo(Node* parent, std::unique_ptr<Node> self) {
    _parent = parent;
    // The kept matrix and rectangle were worked out against the former parent.
    LayoutChanged();
    if (parent) {
        _scene = parent->_scene;
        parent->_children.push_back(std::move(self));
    } else {
        _scene->AddRoot(std::move(self));
    }
    RefreshActive(parent ? parent->_activeInHierarchy : true);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent) {
        SetAsLastSibling();
        return;
    }
    // Moving a node into its own subtree would cut that part off as a loop no root reaches.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("Node.SetParent: \"" + parent->Path() + "\" is inside \"" + Path() + "\"; not moved");
        return;
    }
    // Read before detaching, because these values are worked out along the old parent chain.
    const Vec3 worldPos = WorldPosition();
    const float worldRot = WorldRotation();
    const Vec2 worldScale = WorldScale();

    auto self = DetachFromParent();
    if (!self) return;
    AttachTo(parent, std::move(self));

    if (worldPositionStays) {
        const float parentRot = parent ? parent->WorldRotation() : 0.0f;
        const Vec2 parentScale = parent ? parent->WorldScale() : Vec2{1, 1};
        // Takes the new parent's share out again: a world rotation of 90 under a parent at 30
        // leaves 60, and a world scale of 2 under 4 leaves 0.5. A parent scale of 0 cannot be
        // divided out, so the world scale is then used as it is.
        _rotation = worldRot - parentRot;
        _scale.x = parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x;
        _scale.y = parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y;
        // Rotation and scale were written directly, so the matrices kept from them must be dropped
        // here.
        WorldMoved();
        SetWorldPosition(worldPos);
    }
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

int Node::GetSiblingIndex() const {
    if (!_parent) {
        for (size_t i = 0; i < _scene->RootCount(); ++i)
            if (_scene->GetRoot(i) == this) return static_cast<int>(i);
        return -1;
    }
    const auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index counts in the list without this node: in A, B, C, moving A to 1 gives B, A, C. A
// negative or too large index puts it last.
void Node::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    if (index < 0 || static_cast<size_t>(index) >= siblings.size())
        siblings.push_back(std::move(self));
    else
        siblings.insert(siblings.begin() + index, std::move(self));
}

// Goes down one level per name and takes the first child that matches, without searching deeper.
// Empty parts are skipped, so "a//b" equals "a/b"; an empty path gives this node, and a missing
// name gives null.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& child : current->_children)
            if (child->_name == part) {
                next = child.get();
                break;
            }
        current = next;
    }
    return const_cast<Node*>(current);
}

// ---- components

void Node::AddComponentImpl(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->Attach(this);
    _components.push_back(std::move(component));
    // Comes last, so that code run by Refresh already finds the component attached and listed.
    raw->Refresh();
}

void Node::RemoveComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it == _components.end()) return;
    // Held until the function returns, so the component's destructor runs when the list no longer
    // contains it.
    std::unique_ptr<Component> doomed = std::move(*it);
    _components.erase(it);
}

// ---- transform

Vec2 Node::AnchorReference() const {
    if (!_parent) return {};
    const Rect parentRect = _parent->GetRect();
    // The pivot picks the point between the two anchors. With anchors 0 and 1, pivot 0.5 and a
    // parent 200 wide starting at -100, the reference is -100 + 200 * 0.5 = 0.
    const Vec2 anchor{Lerp(_anchorMin.x, _anchorMax.x, _pivot.x), Lerp(_anchorMin.y, _anchorMax.y, _pivot.y)};
    return parentRect.position + Vec2::Scale(parentRect.size, anchor);
}

Vec3 Node::LocalPosition() const { return {AnchorReference() + _anchoredPosition, _z}; }

void Node::SetLocalPosition(Vec3 position) {
    SetAnchoredPosition(position.XY() - AnchorReference());
    _z = position.z;  // not part of the kept transform: WorldPosition sums it up the tree
}

Affine2 Node::LocalMatrix() const { return Affine2::TRS(LocalPosition().XY(), _rotation, {_scale.x, _scale.y}); }

void Node::KeepWorld() const {
    _world = _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    _worldKept = true;
}

void Node::WorldMoved() {
    // Stopping here relies on a child's matrix being computed through its parent's, which is then
    // kept too: with none kept here, none below needs dropping.
    if (!_worldKept) return;
    _worldKept = false;
    for (auto& child : _children) child->WorldMoved();
}

void Node::LayoutChanged() {
    // Children build on both, the rectangle for their size and anchors and the matrix for their
    // place, so the walk ends only where neither is kept.
    if (!_worldKept && !_rectKept) return;
    _worldKept = _rectKept = false;
    for (auto& child : _children) child->LayoutChanged();
}

Vec3 Node::WorldPosition() const {
    const Affine2 m = LocalToWorld();
    float z = 0;
    // The 2D matrix carries no depth, so z is a plain sum up the tree, untouched by scale.
    for (const Node* n = this; n; n = n->_parent) z += n->_z;
    return {m.tx, m.ty, z};
}

void Node::SetWorldPosition(Vec3 position) {
    if (!_parent) {
        SetLocalPosition(position);
        return;
    }
    const Vec2 local = _parent->InverseTransformPoint(position.XY());
    SetLocalPosition({local, position.z - _parent->WorldPosition().z});
}

// Adds up the degrees without wrapping: three levels of 150 give 450.
float Node::WorldRotation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->_parent) r += n->_rotation;
    return r;
}

Vec2 Node::WorldScale() const {
    Vec2 s{1, 1};
    for (const Node* n = this; n; n = n->_parent) s = Vec2::Scale(s, {n->_scale.x, n->_scale.y});
    return s;
}

// ---- rectangle transform

void Node::KeepRect() const {
    const Vec2 parentSize = _parent ? _parent->GetRect().size : Vec2{};
    // The anchors' share of the parent plus the delta: with a parent 200 wide, anchors 0.25 and
    // 0.75 and a delta of 10, the width is 110. The pivot sits at the local origin, so pivot 0.5
    // makes it span -55 to 55.
    const Vec2 size = Vec2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    _rect = {-Vec2::Scale(_pivot, size), size};
    _rectKept = true;
}

void Node::SetSize(Vec2 size) {
    const Vec2 parentSize = _parent ? _parent->GetRect().size : Vec2{};
    // Solves the size rule of KeepRect for the delta: a width of 150 with 100 coming from the
    // anchors needs 50.
    SetSizeDelta(size - Vec2::Scale(parentSize, _anchorMax - _anchorMin));
}

std::array<Vec3, 4> Node::GetWorldCorners() const {
    const Rect r = GetRect();
    const Affine2 m = LocalToWorld();
    const float z = WorldPosition().z;
    const Vec2 lo = r.Min(), hi = r.Max();
    // Starts at the local lower-left corner and goes by upper left and upper right to lower right.
    return {Vec3{m.Apply({lo.x, lo.y}), z}, Vec3{m.Apply({lo.x, hi.y}), z}, Vec3{m.Apply({hi.x, hi.y}), z},
            Vec3{m.Apply({hi.x, lo.y}), z}};
}

// ---- life

void Node::Destroy() {
    // Repeated calls queue the node only once.
    if (_destroying) return;
    _destroying = true;
    _scene->QueueDestroy(this);
}

void Node::NotifyDestroySubtree() {
    // Set before the handlers run, so a Destroy call on this node from one of them does nothing.
    _destroying = true;
    for (size_t i = 0; i < _components.size(); ++i) _components[i]->NotifyDestroy();
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->NotifyDestroySubtree();
}

}  // namespace Engine
