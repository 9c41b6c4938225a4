#pragma once

#include <cstdint>

#include "engine/core/Object.h"

namespace Engine {

class Node;
class Scene;

// Behaviour attached to a node. The node owns it. Notifications, in order: Awake (when the node is
// first active), OnEnable, Start (before its first frame), Update and LateUpdate every frame while
// active and enabled, OnDisable, OnDestroy (at the end of the frame it was destroyed in).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return _node; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }

    // Deferred to the end of the frame; the component is removed from its node then.
    void Destroy();
    bool IsDestroying() const { return _destroying; }

    template <class T>
    T* GetComponent() const;

    // What the canvas renderer makes of a component, set once by the few kinds its walk looks
    // for (graphics, world-space meshes, canvas groups, rect masks, canvases), so that it tells
    // them apart by a byte instead of casting every component of every node on every frame.
    enum class DrawRole : uint8_t { None, Graphic, WorldMesh, Group, Mask, Canvas };
    DrawRole GetDrawRole() const { return _drawRole; }

protected:
    void SetDrawRole(DrawRole role) { _drawRole = role; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

    // Which per-frame calls the frame loop makes; set in the constructor. Both on by default.
    void SetFrameCalls(bool update, bool lateUpdate) {
        _wantsUpdate = update;
        _wantsLateUpdate = lateUpdate;
    }

private:
    friend class Node;
    friend class Scene;

    void Attach(Node* node);
    // The component's effective state (node active in hierarchy and component enabled) changed.
    void Refresh();
    void NotifyDestroy();

    Node* _node = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _live = false;  // OnEnable delivered, OnDisable not yet
    bool _started = false;
    bool _destroying = false;
    bool _destroyNotified = false;
    bool _wantsUpdate = true;
    bool _wantsLateUpdate = true;
    DrawRole _drawRole = DrawRole::None;
    int _startSlot = -1;
    int _updateSlot = -1;
    int _lateSlot = -1;
};

}  // namespace Engine
