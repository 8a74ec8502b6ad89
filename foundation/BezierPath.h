#pragma once
// Curved flights are a quadratic curve sampled into a short polyline that the tween library's
// path motion then follows. Every class that flies things embeds one BezierPath with its own
// sample count, so the arithmetic lives here once.
//
// Samples lie at t = 1/N, 2/N, ..., N/N: the start point is left out (the path motion starts
// from the object's current position) and the last sample is the end point exactly.
#include "platform/math/Vector.h"

#include <vector>

class BezierPath {
public:
    explicit constexpr BezierPath(float pointCount) : pointCount_(pointCount) {}

    float pointCount() const { return pointCount_; }

    // Quadratic curve point, in single precision: u^2 a + 2tu b + t^2 c with u = 1 - t.
    static engine::Vector3 Bezier2(engine::Vector3 startPos, engine::Vector3 controlPos,
                                   engine::Vector3 endPos, float t) {
        const float u = 1.0f - t;
        return startPos * (u * u) + controlPos * (2.0f * t * u) + endPos * (t * t);
    }

    // Cubic curve point: u^3 a + 3tu^2 b + 3t^2u c + t^3 d.
    static engine::Vector3 Bezier3(engine::Vector3 startPos, engine::Vector3 controlPos1,
                                   engine::Vector3 controlPos2, engine::Vector3 endPos, float t) {
        const float u = 1.0f - t;
        return startPos * (u * u * u) + controlPos1 * (3.0f * t * u * u) + controlPos2 * (3.0f * t * t * u) +
               endPos * (t * t * t);
    }

    std::vector<engine::Vector3> Bezier2Path(engine::Vector3 startPos, engine::Vector3 controlPos,
                                             engine::Vector3 endPos) const {
        return Sample([&](float t) { return Bezier2(startPos, controlPos, endPos, t); });
    }

    // The same into a list the caller keeps, for flights started during play.
    void Bezier2Path(engine::Vector3 startPos, engine::Vector3 controlPos, engine::Vector3 endPos,
                     std::vector<engine::Vector3>& out) const {
        SampleInto([&](float t) { return Bezier2(startPos, controlPos, endPos, t); }, out);
    }

    std::vector<engine::Vector3> Bezier3Path(engine::Vector3 startPos, engine::Vector3 controlPos1,
                                             engine::Vector3 controlPos2, engine::Vector3 endPos) const {
        return Sample([&](float t) { return Bezier3(startPos, controlPos1, controlPos2, endPos, t); });
    }

    // Number of samples: the count truncated to a whole number, none for a count below 1.
    int length() const { return pointCount_ >= 1.0f ? static_cast<int>(pointCount_) : 0; }

private:
    template <class Curve> std::vector<engine::Vector3> Sample(Curve curve) const {
        std::vector<engine::Vector3> path;
        SampleInto(curve, path);
        return path;
    }
    template <class Curve> void SampleInto(Curve curve, std::vector<engine::Vector3>& path) const {
        path.assign(static_cast<std::size_t>(length()), engine::Vector3());
        // The loop bound is compared as a float, like t itself, so a fractional count still ends
        // on the last whole sample.
        for (int k = 1; static_cast<float>(k) <= pointCount_ && k <= length(); ++k)
            path[static_cast<std::size_t>(k - 1)] = curve(static_cast<float>(k) / pointCount_);
    }

    float pointCount_;
};
