/*
 * Computes a list's height from its item count and layout, clamps it and writes it to the scroll
 * view's node.
 */
#include "ui/ScrollSizeFitter.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Game {

float ScrollSizeFitter::UpdateHeight(Engine::ScrollRect* scrollView, int itemNumber, float maxHeight, float minHeight,
                                     float itemHeight) {
    if (!scrollView || !scrollView->GetNode()) return 0;
    float spacing = 0, top = 0, bottom = 0;
    // Without content or a vertical layout, spacing and padding stay zero and only the items
    // count.
    if (Engine::Node* content = scrollView->Content())
        if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) {
            spacing = layout->Spacing();
            top = layout->GetPadding().top;
            bottom = layout->GetPadding().bottom;
        }
    const float n = static_cast<float>(itemNumber);
    // Three items of 100 with spacing 10 and padding 5 + 5 give 30 + 300 + 10 = 340; a maxHeight
    // of 300 cuts that to 300.
    float height = spacing * n + n * itemHeight + top + bottom;
    // The upper bound wins when the two bounds cross.
    height = std::min(std::max(height, minHeight), maxHeight);
    Engine::Node* node = scrollView->GetNode();
    node->SetSize({node->Size().x, height});
    return height;
}

}  // namespace Game
