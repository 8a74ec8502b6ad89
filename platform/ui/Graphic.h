#pragma once
// Something drawn on a canvas: an image or a text. Its colour is the game's to set and tween; the
// tint is a button's pressed look, multiplied in when drawn so the game's colour stays its own.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Whether pointer presses can land on it (and so reach a button above it in the hierarchy).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }

    RectTransform& rectTransform() const;
    void Awake() override;

private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

// The alpha that the canvas groups above a node (itself included) multiply into its graphics.
float GroupAlphaOf(const Node& node);
// Whether the canvas groups above a node let presses through to it and let its buttons work.
bool GroupsBlockRaycasts(const Node& node);
bool GroupsInteractable(const Node& node);

} // namespace engine
