#pragma once
// A quadratic curve sampled into a list of points, for callers that hold no BezierPath of their own.
#include "platform/math/Vector.h"

#include <cstdint>
#include <vector>

class BezierUtils {
public:
    // segmentNum points at t = i / segmentNum for i = 1 .. segmentNum: the start point left out,
    // the end point last. None for a segmentNum below 1.
    static std::vector<engine::Vector3> GetBeizerList(engine::Vector3 startPoint,
                                                      engine::Vector3 controlPoint, engine::Vector3 endPoint,
                                                      std::int32_t segmentNum);

private:
    // Despite its name, the quadratic curve through p0 (start), p1 (control) and p2 (end).
    static engine::Vector3 CalculateCubicBezierPoint(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2);
};
