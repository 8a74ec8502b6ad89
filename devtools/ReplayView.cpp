#include "devtools/ReplayView.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <cstdio>

void ReplayView::Awake() {
    engine::Scene& s = scene();
    auto* canvas = node().AddComponent<engine::Canvas>();
    canvas->FitToScreen();
    // Over the game's own screen.
    canvas->setSortingOrder(1000);

    engine::Node* label = s.CreateNode("ReplayLine", &node());
    auto& rect = engine::EnsureRectTransform(*label);
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setSizeDelta({-40, 56});
    rect.setAnchoredPosition({0, -200});
    auto* text = label->AddComponent<engine::Text>();
    text->setFontSize(34);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(engine::Color(1.0f, 0.35f, 0.25f, 1.0f));
    text->setBold(true);
    text->SetOutline(engine::Color(0.0f, 0.0f, 0.0f, 0.7f), 3.0f);
    text->setRaycastTarget(false);
    line_ = text;

    engine::Node* dot = s.CreateNode("ReplayPointer", &node());
    engine::EnsureRectTransform(*dot).setSizeDelta({90, 90});
    auto* ring = dot->AddComponent<engine::Image>();
    ring->setSprite(engine::Sprites::Ring(0.2f));
    ring->setColor(engine::Color(1.0f, 0.35f, 0.25f, 0.9f));
    ring->setRaycastTarget(false);
    pointer_ = ring;
    dot->SetActive(false);
}

void ReplayView::LateUpdate() {
    const double t = engine::Time::unscaledTimeAsDouble();
    if (engine::Text* text = line_.get(); text && static_cast<int>(t * 10.0) != shownTenths_) {
        shownTenths_ = static_cast<int>(t * 10.0);
        char line[96];
        std::snprintf(line, sizeof line, "REPLAY %gx  %.1f s of %.1f s", speed, t, recordedSeconds);
        text->setText(line);
    }
    engine::Image* ring = pointer_.get();
    if (!ring) return;
    const bool pressed = engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0);
    ring->node().SetActive(pressed);
    if (!pressed) return;
    engine::Vector2 local;
    if (engine::EnsureRectTransform(node()).ScreenPointToLocal(
            static_cast<engine::Vector2>(engine::Input::mousePosition()), local))
        ring->node().setLocalPosition({local.x, local.y, 0.0f});
}
