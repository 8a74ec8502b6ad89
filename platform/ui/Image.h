#pragma once
// A picture on a canvas: a sprite (white when none) tinted by the colour. A sprite with a border
// is drawn nine-sliced. The fill amount shows the image from the left edge up to that fraction
// of its width, as progress bars want.
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    // Kept within 0..1 (values below show nothing, above the whole image).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    // Scales a nine-slice border (2: corners twice as large).
    float borderScale() const { return borderScale_; }
    void setBorderScale(float scale) { borderScale_ = scale; }

private:
    SpritePtr sprite_;
    float fillAmount_ = 1.0f;
    float borderScale_ = 1.0f;
};

} // namespace engine
