/*
 * Walks from a node up to the root, multiplying the alphas of enabled canvas groups or looking for
 * one that blocks interaction.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace Engine {

float CanvasGroup::AlphaAt(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->Parent()) {
        const auto* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        alpha *= g->_alpha;
        // This group's own alpha is already counted; only the groups above it are left out.
        if (g->IgnoreParentGroups()) break;
    }
    return alpha;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        const auto* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->_interactable) return false;
        if (g->IgnoreParentGroups()) break;
    }
    return true;
}

}  // namespace Engine
