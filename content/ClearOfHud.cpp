#include "content/ClearOfHud.h"

#include "platform/core/Node.h"
#include "platform/graphics/Camera.h"

namespace content {

using engine::Vector3;

Vector3 ClearOfHud::Clear(Vector3 viewport) const {
    // Above the screen it is out of sight anyway; behind the camera it is nowhere to be seen.
    constexpr float kAboveScreen = 1.05f;
    if (viewport.z <= 0.0f || viewport.y <= top || viewport.y > kAboveScreen) return viewport;
    return {viewport.x, top, viewport.z};
}

void ClearOfHud::Start() {
    home_ = placed_ = node().localPosition();
}

void ClearOfHud::LateUpdate() {
    engine::Node& self = node();
    if (self.localPosition() != placed_) home_ = self.localPosition();
    self.setLocalPosition(home_);
    if (const engine::Camera* camera = engine::Camera::main()) {
        const Vector3 seen = camera->WorldToViewportPoint(self.position());
        const Vector3 shown = Clear(seen);
        if (shown != seen) self.setPosition(camera->ViewportToWorldPoint(shown));
    }
    placed_ = self.localPosition();
}

} // namespace content
