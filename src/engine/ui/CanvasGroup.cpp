#include "engine/ui/CanvasGroup.h"

#include "engine/core/Node.h"

namespace Engine {

float CanvasGroup::AlphaAt(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->Parent()) {
        const auto* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        alpha *= g->_alpha;
        if (g->_ignoreParents) break;
    }
    return alpha;
}

bool CanvasGroup::RaycastsAllowed(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        const auto* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->_blocksRaycasts) return false;
        if (g->_ignoreParents) break;
    }
    return true;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        const auto* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->_interactable) return false;
        if (g->_ignoreParents) break;
    }
    return true;
}

}  // namespace Engine
