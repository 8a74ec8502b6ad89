#pragma once
// The base of every panel. A panel knows every image and text label in its own subtree, is shown
// and hidden (by default by switching its node on and off), and can scale or colour all of its
// elements at once, immediately or as a tween, sparing one element by name.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string_view>
#include <vector>

class BaseUI : public engine::Component {
    ENGINE_COMPONENT(BaseUI)
public:
    // Every image and label in the subtree, the panel's own node included, inactive ones too, in
    // depth-first order; collected when the panel is created.
    std::vector<engine::Ref<engine::Image>> imagelist;
    std::vector<engine::Ref<engine::Text>> textlist;
    // The panel's own rectangle, stored by Adapt.
    engine::Ref<engine::RectTransform> rect;
    // True after Show, false after Hide.
    bool ShowIng = false;

    // Collects the elements, then lets the panel adapt its layout.
    void Awake() override;
    // What showing and hiding do: by default, switching the panel's node on and off.
    virtual void LShow();
    virtual void LHide();
    // Per-panel layout adjustment at creation; by default it only stores the rectangle.
    virtual void Adapt();

    void Show();
    void Hide();

    // Every element not named `except`: images first, then labels, each in list order. The
    // tweened forms run on unscaled time, so a paused game still sees them move.
    void UIToScaleTween(engine::Vector3 scale, float timer,
                        std::optional<std::string_view> except = std::nullopt);
    void UIToScale(engine::Vector3 scale, std::optional<std::string_view> except = std::nullopt);
    void UIToColorTween(engine::Color color, float timer,
                        std::optional<std::string_view> except = std::nullopt);
    void UIToColor(engine::Color color, std::optional<std::string_view> except = std::nullopt);

private:
    template <class F> void ForEachElement(std::optional<std::string_view> except, F&& f);
};
