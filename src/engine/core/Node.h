#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Scene;

// A scene-tree node: name, active flag, ordered children, components and a rectangle transform.
//
// Placement follows the usual UI layout rules. The anchors (fractions of the parent's rectangle)
// give a reference point; the anchored position is the offset of this node's pivot from it; the
// size is the size delta plus the span between the anchors. With the default anchors and pivot at
// the centre and no size, a node behaves like a plain transform whose local position is its
// anchored position.
class Node final : public Object {
public:
    // Creates a node under `parent`, or as a root of the current scene when `parent` is null.
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Slash-separated path from the root, for log lines.
    std::string Path() const;

    // ---- activity
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // ---- hierarchy
    Node* Parent() const { return _parent; }
    Scene* GetScene() const { return _scene; }
    Node* Root();
    // Moves the node under `parent` (null: a scene root) as its last child. With
    // `worldPositionStays` the node keeps its world position, rotation and scale.
    void SetParent(Node* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    Node* GetChild(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // Finds a descendant by a slash-separated path of child names ("top/btn_close"); the first
    // child of each name wins. Inactive nodes are found too. Empty path: this node.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    size_t ComponentCount() const { return _components.size(); }
    Component* GetComponentAt(size_t index) const {
        return index < _components.size() ? _components[index].get() : nullptr;
    }

    // ---- transform
    //
    // The world transform and the rectangle are worked out when first asked for and kept until
    // this node or one of its ancestors moves, turns, scales, resizes or changes parent, so a
    // frame that reads them many times (the physics sync, trails, the draw list) pays once per
    // node that moved. Every setter below drops what it makes stale.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    float LocalRotation() const { return _rotation; }  // degrees about z
    void SetLocalRotation(float degrees) {
        if (SameBits(_rotation, degrees)) return;
        _rotation = degrees;
        WorldMoved();
    }
    Vec3 LocalScale() const { return _scale; }
    void SetLocalScale(Vec3 scale) {
        if (SameBits(_scale.x, scale.x) && SameBits(_scale.y, scale.y) && SameBits(_scale.z, scale.z)) return;
        _scale = scale;
        WorldMoved();
    }
    void SetLocalScale(float uniform) { SetLocalScale(Vec3{uniform, uniform, uniform}); }

    Affine2 LocalMatrix() const;
    Affine2 LocalToWorld() const {
        if (!_worldKept) KeepWorld();
        return _world;
    }
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    float WorldRotation() const;
    Vec2 WorldScale() const;
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }

    // ---- rectangle transform
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    Vec2 Pivot() const { return _pivot; }
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vec2 v) { SetLayout(_anchorMin, v); }
    void SetAnchorMax(Vec2 v) { SetLayout(_anchorMax, v); }
    void SetAnchors(Vec2 min, Vec2 max) {
        SetLayout(_anchorMin, min);
        SetLayout(_anchorMax, max);
    }
    void SetPivot(Vec2 v) { SetLayout(_pivot, v); }
    void SetAnchoredPosition(Vec2 v) {
        if (SameBits(_anchoredPosition, v)) return;
        _anchoredPosition = v;
        WorldMoved();
    }
    void SetSizeDelta(Vec2 v) { SetLayout(_sizeDelta, v); }
    // The node's rectangle in its local space (relative to the pivot).
    Rect GetRect() const {
        if (!_rectKept) KeepRect();
        return _rect;
    }
    Vec2 Size() const { return GetRect().size; }
    // Sets the size delta so that the rectangle has this size under the current anchors.
    void SetSize(Vec2 size);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;

    // ---- life
    // Deferred to the end of the frame: notifications run then and the node leaves the tree.
    void Destroy();
    bool IsDestroying() const { return _destroying; }

private:
    friend class Scene;
    friend class Component;

    Node(std::string name, Scene* scene);
    static std::unique_ptr<Node> Make(std::string name, Scene* scene);

    void AddComponentImpl(std::unique_ptr<Component> component);
    // Recomputes active-in-hierarchy below this node and delivers enable/disable notifications.
    void RefreshActive(bool parentActive);
    void SetHierarchyFlag(bool active);
    void DeliverRefresh();
    // Notifications for a node leaving the tree; the caller frees it afterwards.
    void NotifyDestroySubtree();
    void RemoveComponent(Component* component);
    std::unique_ptr<Node> DetachFromParent();
    void AttachTo(Node* parent, std::unique_ptr<Node> self);
    Vec2 AnchorReference() const;

    // Bit for bit: a setter given the value already held changes nothing (and a -0 replacing a 0
    // is a change, so that what is kept is always what a fresh computation would give).
    static bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool SameBits(Vec2 a, Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }
    void SetLayout(Vec2& field, Vec2 v) {
        if (SameBits(field, v)) return;
        field = v;
        LayoutChanged();
    }
    // This node moved, turned or scaled: its world transform and those below it are stale.
    void WorldMoved();
    // Its anchors, pivot, size or parent changed: its rectangle, its world transform and those of
    // everything below it are stale (a child's place follows its parent's rectangle).
    void LayoutChanged();
    void KeepWorld() const;
    void KeepRect() const;

    std::string _name;
    Scene* _scene = nullptr;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;

    Vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{}, _sizeDelta{};
    float _z = 0;
    float _rotation = 0;
    Vec3 _scale{1, 1, 1};

    // Kept results. A node whose world transform (or rectangle) is stale has stale ones below it
    // too, so marking stops at the first node already marked.
    mutable Affine2 _world;
    mutable Rect _rect;
    mutable bool _worldKept = false;
    mutable bool _rectKept = false;
};

// ---- template members

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponentImpl(std::move(component));
    return raw;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : _components)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroying()) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroying()) out.push_back(typed);
    return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* found = GetComponent<T>()) return found;
    for (const auto& child : _children)
        if (auto* found = child->template GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !_activeInHierarchy) return out;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (const auto& child : _children) {
        auto theirs = child->template GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), theirs.begin(), theirs.end());
    }
    return out;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
        if (auto* found = n->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _node ? _node->GetComponent<T>() : nullptr;
}

}  // namespace Engine
