/*
 * Moves a component through its notifications by comparing its flags with the node's state.
 * Refresh wakes it once, then registers it with the scene or unregisters it as it goes live or
 * stops; NotifyDestroy ends it once, and Destroy only queues it.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace Engine {

Component::~Component() {
    if (_node && _node->GetScene() && (_startSlot >= 0 || _updateSlot >= 0 || _lateSlot >= 0))
        _node->GetScene()->Unregister(this);
}

void Component::Attach(Node* node) { _node = node; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_node) Refresh();
}

void Component::Destroy() {
    if (_destroying || !_node) return;
    _destroying = true;
    _node->GetScene()->QueueDestroy(this);
}

void Component::Refresh() {
    if (!_node || _destroyNotified) return;
    const bool active = _node->ActiveInHierarchy();
    if (active && !_awake) {
        // Set before the call, so that a SetEnabled inside Awake, which enters Refresh again, does
        // not wake it twice.
        _awake = true;
        Awake();
        // Awake may have disabled or destroyed what it belongs to.
        if (_destroyNotified || !_node->ActiveInHierarchy()) return;
    }
    const bool shouldBeLive = active && _enabled;
    if (shouldBeLive && !_live) {
        _live = true;
        _node->GetScene()->Register(this);
        OnEnable();
    } else if (!shouldBeLive && _live) {
        _live = false;
        _node->GetScene()->Unregister(this);
        OnDisable();
    }
}

void Component::NotifyDestroy() {
    if (_destroyNotified) return;
    if (_live) {
        _live = false;
        _node->GetScene()->Unregister(this);
        // Set before OnDisable, so that enabling the component there cannot make Refresh bring it
        // back to life.
        _destroyNotified = true;
        OnDisable();
    }
    _destroyNotified = true;
    if (_awake) OnDestroy();
}

}  // namespace Engine
