#pragma once
// Keeps a label that stands in the world whole on the screen while the point it stands at is in
// sight: seen across a side or the foot of the screen's safe area, or behind the HUD's top bar,
// it is drawn just inside, at the same depth, so it stays readable on every shape of phone. Once
// its point leaves the screen (or rises behind the top bar past the screen's top) the label goes
// with it, wholly beyond that edge: a label is seen whole or not at all. Elsewhere it stands where
// its owner puts it. The owner may move it every frame or never.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/Rect.h"

namespace content {

class ClearOfHud : public engine::Component {
    ENGINE_COMPONENT(ClearOfHud)
public:
    // How far below the safe area's top the top bar reaches (the counters, the level label, the
    // cars left and the settings button), in units of the HUD's 1080x1920 reference screen, with
    // a little room to spare; and the room kept from the safe area's sides and foot.
    static constexpr float kTopBarDepth = 360.0f;
    static constexpr float kEdgeMargin = 16.0f;

    // How far a label reaches from the point it stands at, as seen: to its left, right, bottom
    // and top, in screen pixels.
    struct Reach {
        float left = 0, right = 0, below = 0, above = 0;
    };

    // Where labels are kept, in screen pixels: the safe area below the top bar, less the margins,
    // with the HUD scaled to the screen as it is now.
    static engine::Rect Room();
    // Where a label reaching `reach` from its point, seen at `at` (screen pixels), is drawn so that
    // it lies whole in `room` while the point is anywhere on the screen (behind the top bar too):
    // the same point when it already does.
    static engine::Vector2 Clear(engine::Vector2 at, Reach reach, engine::Rect room);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 home_;   // local position the owner chose
    engine::Vector3 placed_; // local position this left it at
};

} // namespace content
