/*
 * Gives graphics their RectTransform and answers what the canvas groups over a node do to it. The
 * group questions walk from the node up to the root, and disabled groups are skipped.
 */
#include "platform/ui/Graphic.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform& Graphic::rectTransform() const {
    return EnsureRectTransform(node());
}

void Graphic::Awake() {
    EnsureRectTransform(node());
}

void CanvasGroup::setAlpha(float a) {
    // std::clamp passes NaN through, so it is caught first; infinity gives 0 too, not 1.
    alpha_ = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f;
}

// Two enabled groups at 0.5 give 0.25.
float GroupAlphaOf(const Node& node) {
    float alpha = 1.0f;
    for (const Node* n = &node; n; n = n->parent())
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
    return alpha;
}

bool GroupsBlockRaycasts(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts())
            return false;
    return true;
}

bool GroupsInteractable(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable())
            return false;
    return true;
}

} // namespace engine
