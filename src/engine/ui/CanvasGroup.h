#pragma once

#include "engine/core/Component.h"
#include "engine/core/TweenShortcuts.h"

namespace Engine {

// Fades, and turns off touches for, everything below its node.
class CanvasGroup final : public Component, public AlphaTarget {
public:
    CanvasGroup() { SetFrameCalls(false, false); }

    float GetAlpha() const override { return _alpha; }
    void SetAlpha(float a) override { _alpha = Clamp01(a); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    // Ignores the groups above it (their alpha and flags stop here).
    bool IgnoreParentGroups() const { return _ignoreParents; }
    void SetIgnoreParentGroups(bool on) { _ignoreParents = on; }

    // The product of the alphas of the active groups from `node` up.
    static float AlphaAt(const class Node* node);
    // Whether touches may reach `node` (no group above switches raycasts off).
    static bool RaycastsAllowed(const class Node* node);
    static bool InteractableAt(const class Node* node);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParents = false;
};

}  // namespace Engine
