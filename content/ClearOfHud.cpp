#include "content/ClearOfHud.h"

#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace content {

using engine::Vector2;
using engine::Vector3;

namespace {

// One axis: the point at `at`, on the screen from `seenFrom` to `seenTo`, and the label reaching
// `below` and `above` from it, to lie from `from` to `to`. A label wider than that is centred.
float Keep(float at, float seenFrom, float seenTo, float from, float to, float below, float above) {
    float lowest = from + below, highest = to - above;
    if (lowest > highest) lowest = highest = (lowest + highest) * 0.5f;
    // Off the screen it goes with its point, wholly beyond the edge: never seen cut.
    if (at < seenFrom) return at - above;
    if (at > seenTo) return at + below;
    return std::clamp(at, lowest, highest);
}

// How far the label's corners are seen from its point, seen at `at`; a label without a rectangle is
// its point alone. False when any of it lies behind the camera.
bool ReachSeen(const engine::Camera& camera, const engine::Node& label, Vector3 at,
               ClearOfHud::Reach& reach) {
    if (at.z <= 0.0f) return false;
    const auto* rect = label.GetComponent<engine::RectTransform>();
    if (!rect) return true;
    for (const Vector3& corner : rect->GetWorldCorners()) {
        const Vector3 c = camera.WorldToScreenPoint(corner);
        if (c.z <= 0.0f) return false;
        reach.left = std::max(reach.left, at.x - c.x);
        reach.right = std::max(reach.right, c.x - at.x);
        reach.below = std::max(reach.below, at.y - c.y);
        reach.above = std::max(reach.above, c.y - at.y);
    }
    return true;
}

} // namespace

engine::Rect ClearOfHud::Room() {
    const engine::ScreenArea safe = engine::Screen::safeArea();
    // As the HUD's canvas scales the reference screen: by the tighter of width and height.
    const float scale = std::min(static_cast<float>(safe.width) / engine::Canvas::kReferenceWidth,
                                 static_cast<float>(safe.height) / engine::Canvas::kReferenceHeight);
    const float margin = kEdgeMargin * scale;
    const float left = static_cast<float>(safe.x) + margin, bottom = static_cast<float>(safe.y) + margin;
    const float right = static_cast<float>(safe.x + safe.width) - margin;
    const float top = static_cast<float>(safe.y + safe.height) - kTopBarDepth * scale;
    return engine::Rect::MinMax({left, bottom}, {std::max(left, right), std::max(bottom, top)});
}

Vector2 ClearOfHud::Clear(Vector2 at, Reach reach, engine::Rect room) {
    // The point is in sight anywhere on the screen, behind a notch or the top bar too.
    const auto width = static_cast<float>(engine::Screen::width());
    const auto height = static_cast<float>(engine::Screen::height());
    return {Keep(at.x, 0.0f, width, room.x, room.x + room.width, reach.left, reach.right),
            Keep(at.y, 0.0f, height, room.y, room.y + room.height, reach.below, reach.above)};
}

void ClearOfHud::Start() {
    home_ = placed_ = node().localPosition();
}

void ClearOfHud::LateUpdate() {
    engine::Node& self = node();
    if (self.localPosition() != placed_) home_ = self.localPosition();
    self.setLocalPosition(home_);
    const engine::Camera* camera = engine::Camera::main();
    const engine::Rect room = Room();
    const Vector3 seen = camera ? camera->WorldToScreenPoint(self.position()) : Vector3{};
    // Seen elsewhere on the screen, a board turned its own way shows another outline: a few
    // looks from where it is drawn settle it.
    Vector3 at = seen;
    for (int look = 0; camera && look < 3; ++look) {
        Reach reach;
        if (!ReachSeen(*camera, self, at, reach)) break; // behind the camera: nowhere to be seen
        const Vector2 shown = Clear({seen.x, seen.y}, reach, room);
        if (shown.x == at.x && shown.y == at.y) break;
        at = {shown.x, shown.y, seen.z};
        self.setPosition(camera->ScreenToWorldPoint(at));
    }
    placed_ = self.localPosition();
}

} // namespace content
