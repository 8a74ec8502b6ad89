#pragma once
// Keeps a label that stands in the world out from under the HUD at the top of the screen: when
// the point it stands at is seen under the HUD, it is drawn lower, just clear of it, at the same
// depth, so it stays readable; elsewhere it stands where its owner puts it. The owner may move it
// every frame or never.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace content {

class ClearOfHud : public engine::Component {
    ENGINE_COMPONENT(ClearOfHud)
public:
    // The highest a label's middle may be seen, as a fraction of the screen's height from the
    // bottom: the top bar, the level label and the settings button lie above.
    float top = 0.79f;

    // Where a point seen at `viewport` (x, y in 0..1, z the depth) is drawn: the same point, or
    // one just under the HUD when it would be seen behind it.
    engine::Vector3 Clear(engine::Vector3 viewport) const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 home_;   // local position the owner chose
    engine::Vector3 placed_; // local position this left it at
};

} // namespace content
