/*
 * Gathers a panel's images and labels when it wakes and applies a scale or colour to them on
 * request. The four UITo methods differ only in what they do to one element; ForEachElement does
 * the walking and the sparing. Show and Hide record the state and leave the visible part to LShow
 * and LHide.
 */
#include "ui/BaseUI.h"

#include "platform/core/Node.h"
#include "platform/tween/Tweens.h"

using engine::Color;
using engine::Vector3;

void BaseUI::Awake() {
    imagelist.clear();
    for (engine::Image* image : node().GetComponentsInChildren<engine::Image>(true))
        imagelist.emplace_back(image);
    textlist.clear();
    for (engine::Text* text : node().GetComponentsInChildren<engine::Text>(true)) textlist.emplace_back(text);
    // Last, so that an override of Adapt finds both lists filled.
    Adapt();
}

void BaseUI::LShow() {
    node().SetActive(true);
}

void BaseUI::LHide() {
    node().SetActive(false);
}

void BaseUI::Adapt() {
    rect = GetComponent<engine::RectTransform>();
}

void BaseUI::Show() {
    // Set before LShow, so an override already reads the new state.
    ShowIng = true;
    LShow();
}

void BaseUI::Hide() {
    ShowIng = false;
    LHide();
}

template <class F> void BaseUI::ForEachElement(std::optional<std::string_view> except, F&& f) {
    const auto spared = [&](const engine::Component& element) {
        return except && element.node().name() == *except;
    };
    // References whose element is gone come back null and are skipped.
    for (const auto& image : imagelist)
        if (engine::Image* element = image.get(); element && !spared(*element)) f(*element);
    for (const auto& text : textlist)
        if (engine::Text* element = text.get(); element && !spared(*element)) f(*element);
}

void BaseUI::UIToScaleTween(Vector3 scale, float timer, std::optional<std::string_view> except) {
    ForEachElement(except, [&](engine::Graphic& element) {
        engine::Tweens::Scale(element.node(), scale, timer)->SetUnscaledTime();
    });
}

void BaseUI::UIToColorTween(Color color, float timer, std::optional<std::string_view> except) {
    ForEachElement(except,
                   [&](auto& element) { engine::Tweens::Color(element, color, timer)->SetUnscaledTime(); });
}

// Local scales multiply down the tree: a label under an image, both set to 0.5, appears at 0.25.
void BaseUI::UIToScale(Vector3 scale, std::optional<std::string_view> except) {
    ForEachElement(except, [&](engine::Graphic& element) { element.node().setLocalScale(scale); });
}

void BaseUI::UIToColor(Color color, std::optional<std::string_view> except) {
    ForEachElement(except, [&](engine::Graphic& element) { element.setColor(color); });
}
