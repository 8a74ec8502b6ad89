/*
 * Builds the save notice as a full-size holder carrying the SaveNotice component, with a backed
 * line of text inside it that starts hidden.
 */
#include "content/SaveNoticeBuild.h"

#include "content/Palette.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/SaveNotice.h"

namespace content {

void BuildSaveNotice(engine::Node& uiRoot) {
    engine::Scene& scene = uiRoot.scene();
    engine::Node* holder = scene.CreateNode("SaveNotice", &uiRoot);
    // Filling the root makes the line's bottom anchor mean the root's own bottom edge.
    engine::EnsureRectTransform(*holder).Stretch();
    auto* notice = holder->AddComponent<SaveNotice>();

    engine::Node* line = scene.CreateNode("Line", holder);
    auto& rect = engine::EnsureRectTransform(*line);
    // Both anchors meet at one point, so the size delta below is the whole size, 1000 by 64,
    // however wide the root is.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.setSizeDelta({1000, 64});
    rect.setAnchoredPosition({0, 70});
    auto* back = line->AddComponent<engine::Image>();
    back->setSprite(engine::Sprites::RoundedRect(32));
    back->setColor(palette::panel);
    // Presses pass through the backdrop, and through the text below, to whatever lies under them.
    back->setRaycastTarget(false);

    engine::Node* label = scene.CreateNode("Text", line);
    engine::EnsureRectTransform(*label).Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->setFontSize(30);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(palette::text);
    text->setRaycastTarget(false);

    notice->line = line;
    notice->text = text;
    // Only the line is switched off; the holder stays active, and its component keeps the
    // reference to the line.
    line->SetActive(false);
}

} // namespace content
