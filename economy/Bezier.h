#pragma once
// Keeps a line drawn along the quadratic curve through three scene nodes, redrawn every frame so
// the line follows the nodes as they move.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/graphics/LineRenderer.h"

#include <cstdint>
#include <vector>

class Bezier : public engine::Component {
    ENGINE_COMPONENT(Bezier)
public:
    // Start, control and end point, in that order; further entries are ignored.
    std::vector<engine::Ref<engine::Node>> controlPoints;
    // Taken from this node when the scene leaves it unset.
    engine::Ref<engine::LineRenderer> lineRenderer;

    void Start() override;
    void Update() override;

private:
    // The quadratic curve through p0, p1 and p2 (the name says cubic; the curve is not).
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2);

    std::int32_t layerOrder = 0;
    std::int32_t _segmentNum = 50;
};
