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

    // In the strip along the top edge, above the counters: the game's HUD keeps that strip clear
    // on every shape of screen (everything at the top hangs from the top edge in reference
    // units), so the line hides none of what the player saw. A dark pill behind it keeps it
    // readable over a busy yard.
    engine::Node* line = s.CreateNode("ReplayLine", &node());
    auto& rect = engine::EnsureRectTransform(*line);
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.setSizeDelta({kLineHeight * 4.0f, kLineHeight});
    rect.setAnchoredPosition({0, -kLineTop - kLineHeight * 0.5f});
    auto* back = line->AddComponent<engine::Image>();
    back->setSprite(engine::Sprites::RoundedRect(static_cast<int>(kLineHeight * 0.5f)));
    back->setColor(engine::Color(0.118f, 0.141f, 0.188f, 0.85f));
    back->setRaycastTarget(false);
    line_ = back;

    engine::Node* label = s.CreateNode("Text", line);
    // Wide enough never to wrap; the pill is fitted to what it says.
    engine::EnsureRectTransform(*label).setSizeDelta({1000, kLineHeight});
    auto* text = label->AddComponent<engine::Text>();
    text->setFontSize(32);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(engine::Color(1.0f, 0.35f, 0.25f, 1.0f));
    text->setBold(true);
    text->SetOutline(engine::Color(0.0f, 0.0f, 0.0f, 0.7f), 3.0f);
    text->setRaycastTarget(false);
    text_ = text;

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
    if (engine::Text* text = text_.get(); text && static_cast<int>(t * 10.0) != shownTenths_) {
        shownTenths_ = static_cast<int>(t * 10.0);
        char words[96];
        std::snprintf(words, sizeof words, "REPLAY %gx  %.1f s of %.1f s", speed, t, recordedSeconds);
        text->setText(words);
        if (engine::Image* back = line_.get())
            engine::EnsureRectTransform(back->node())
                .setSizeDelta({text->preferredSize().x + kLineHeight, kLineHeight});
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
