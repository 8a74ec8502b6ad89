#pragma once
// A trial of the curved flights: the A key sends `obj` from `startObj` along a quadratic curve
// bent toward `controlObj1` to `endObj`, sampled and flown the way the game's pick-ups are.
#include "foundation/BezierPath.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TestBezier : public engine::Component {
    ENGINE_COMPONENT(TestBezier)
public:
    engine::Ref<engine::Node> obj;
    engine::Ref<engine::Node> startObj;
    engine::Ref<engine::Node> controlObj1;
    engine::Ref<engine::Node> endObj;

    void Update() override;

    // Puts obj on the start and flies it through the curve's samples over _times seconds.
    void DoAnim();

    float times() const { return _times; }
    float pointCount() const { return _pointCount; }

private:
    const float _times = 3.0f;
    const float _pointCount = 5.0f;
    const BezierPath bezier_{_pointCount};
};
