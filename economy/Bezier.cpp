/*
 * Samples a quadratic curve between scene nodes each frame and writes the points into a line
 * renderer. Start settles which renderer is used; Update leaves the line alone while that renderer
 * or a node is missing.
 */
#include "economy/Bezier.h"

#include "foundation/BezierPath.h"

using engine::Vector3;

void Bezier::Start() {
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = lineRenderer.get()) line->setSortingLayerID(layerOrder);
}

void Bezier::Update() {
    engine::LineRenderer* line = lineRenderer.get();
    // A curve needs all three of its points; with fewer the line is left as it is.
    if (!line || controlPoints.size() < 3) return;
    const engine::Node* p0 = controlPoints[0].get();
    const engine::Node* p1 = controlPoints[1].get();
    const engine::Node* p2 = controlPoints[2].get();
    if (!p0 || !p1 || !p2) return;
    const Vector3 a = p0->position(), b = p1->position(), c = p2->position();
    // Starting at 1 puts the first point at t = 0.02, just past the start node, and the last
    // exactly on the end.
    for (int i = 1; i <= _segmentNum; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(_segmentNum);
        // The count grows first so that index i - 1 exists when it is written.
        line->setPositionCount(i);
        line->SetPosition(i - 1, CalculateCubicBezierPoint(t, a, b, c));
    }
}

Vector3 Bezier::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    return BezierPath::Bezier2(p0, p1, p2, t);
}
