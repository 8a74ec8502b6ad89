/*
 * Finds the graphic and button under a screen point and follows one press from going down to
 * release. ProcessPointer refits the canvases first, so that hit tests use the current screen
 * size, then resolves points through ButtonAt and RaycastAt. The button being pressed is
 * remembered between calls and compared with the one under the pointer.
 */
#include "platform/ui/EventSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Depth-first, so later hits lie on top of earlier ones; stops descending where groups let
// presses through.
void RaycastNode(const Node& n, Vector2 screen, Graphic*& hit) {
    if (!n.activeInHierarchy()) return;
    for (const auto& c : n.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled() || !g->raycastTarget()) continue;
        if (GroupsBlockRaycasts(n) && g->rectTransform().ContainsScreenPoint(screen)) hit = g;
    }
    for (const Node* child : n.children()) RaycastNode(*child, screen, hit);
}

} // namespace

void EventSystem::OnInput(Scene&) {
    Canvas::FitAllToScreen();
}

Graphic* EventSystem::RaycastAt(Vector2 screen) {
    static std::vector<Canvas*> canvases; // kept between calls: no allocation per press
    Canvas::Collect(canvases);
    Graphic* hit = nullptr;
    for (Canvas* canvas : canvases) {
        if (!canvas->isScreenSpace()) continue;
        Graphic* inCanvas = nullptr;
        RaycastNode(canvas->node(), screen, inCanvas);
        // Canvases come in drawing order, so a hit in a later one wins and a miss keeps the
        // earlier hit.
        if (inCanvas) hit = inCanvas;
    }
    return hit;
}

Button* EventSystem::ButtonAt(Vector2 screen) {
    Graphic* hit = RaycastAt(screen);
    if (!hit) return nullptr;
    for (const Node* n = &hit->node(); n; n = n->parent()) {
        if (auto* b = n->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
        // Stops at the nearest canvas, after trying a button on that same node.
        if (n->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void EventSystem::ProcessPointer(const PointerState& pointer) {
    Canvas::FitAllToScreen();
    if (pointer.pressed) {
        Button* b = ButtonAt(pointer.position);
        // True even for a button that is not interactable: it claims the press but will not be
        // clicked.
        pressOnButton_ = b != nullptr;
        if (Button* old = pressed_.get()) old->SetPressed(false);
        pressed_ = b && b->interactable() && GroupsInteractable(b->node()) ? b : nullptr;
        if (Button* p = pressed_.get()) p->SetPressed(true);
    }
    Button* p = pressed_.get();
    if (!p) return;
    const bool over = ButtonAt(pointer.position) == p;
    if (pointer.held) p->SetPressed(over);
    // A pointer neither held nor released also ends the press, without a click.
    if (pointer.released || !pointer.held) {
        p->SetPressed(false);
        // Cleared before Click, so handlers find no press in progress.
        pressed_ = nullptr;
        if (pointer.released && over) p->Click();
    }
}

} // namespace engine
