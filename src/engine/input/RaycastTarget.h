#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

// A graphic that pointers can hit: its node's rectangle, while the raycast-target flag is set and
// it is active and enabled. UI graphics (images, texts) derive from it and may narrow the test.
class RaycastTarget : public Component {
public:
    RaycastTarget() { SetFrameCalls(false, false); }

    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Whether a world point lies on this graphic. A node scaled to nothing is never hit.
    bool HitTest(Vec2 worldPoint) const;

protected:
    // In the node's local space; the node's rectangle by default.
    virtual bool ContainsLocalPoint(Vec2 localPoint) const;

private:
    bool _raycastTarget = true;
};

// What a group of nodes says about raycasts: with BlocksRaycasts off, no graphic in its subtree is
// hit (pointers pass through to what lies below). IgnoreParentGroups makes a group decide for its
// subtree whatever the groups above it say. The UI's canvas group derives from it.
class RaycastGroup : public Component {
public:
    RaycastGroup() { SetFrameCalls(false, false); }

    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

private:
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
