#pragma once

#include "engine/core/Component.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/input/RaycastTarget.h"

namespace Engine {

// Fades everything below its node, makes it non-interactable, or lets touches pass through it
// (the raycast side is the input module's group).
class CanvasGroup final : public RaycastGroup, public AlphaTarget {
public:
    CanvasGroup() { SetDrawRole(DrawRole::Group); }

    float GetAlpha() const override { return _alpha; }
    void SetAlpha(float a) override { _alpha = Clamp01(a); }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }

    // The product of the alphas of the active groups from `node` up.
    static float AlphaAt(const class Node* node);
    static bool InteractableAt(const class Node* node);

private:
    float _alpha = 1;
    bool _interactable = true;
};

}  // namespace Engine
