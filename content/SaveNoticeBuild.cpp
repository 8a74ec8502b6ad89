#include "content/Build.h"
#include "content/Palette.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/SaveNotice.h"

namespace content {

void BuildSaveNotice(engine::Node& uiRoot) {
    engine::Node* n = uiRoot.scene().CreateNode("SaveNotice", &uiRoot);
    auto& rect = engine::EnsureRectTransform(*n);
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.setSizeDelta({1000, 48});
    rect.setAnchoredPosition({0, -180});
    auto* text = n->AddComponent<engine::Text>();
    text->setFontSize(30);
    text->setAlignment(engine::TextAnchor::MiddleCenter);
    text->setColor(palette::text);
    text->SetOutline(palette::loaderTrim, 2.0f);
    text->setRaycastTarget(false);
    n->AddComponent<SaveNotice>();
}

} // namespace content
