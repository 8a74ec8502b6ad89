/*
 * Samples a curve through a BezierPath built for the single call.
 */
#include "economy/BezierUtils.h"

#include "foundation/BezierPath.h"

using engine::Vector3;

std::vector<Vector3> BezierUtils::GetBeizerList(Vector3 startPoint, Vector3 controlPoint, Vector3 endPoint,
                                                std::int32_t segmentNum) {
    // Returns before a path is built, so BezierPath never gets a zero or negative count.
    if (segmentNum < 1) return {};
    return BezierPath(static_cast<float>(segmentNum)).Bezier2Path(startPoint, controlPoint, endPoint);
}

Vector3 BezierUtils::CalculateCubicBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    return BezierPath::Bezier2(p0, p1, p2, t);
}
