/*
 * Turns a fraction of a path's length into a position. SetPoints stores the points behind a
 * placeholder, Begin puts the real start there and sums the distances between samples into
 * lengths_, and PointAt searches that table and evaluates the segment it lands in. SetPoints
 * empties the table, so Begin has to follow it.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

namespace engine {
namespace {

// a·(1−t) + b·t rather than a + (b−a)·t: it lands on b exactly at t = 1.
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a * (1.0f - t) + b * t;
}

} // namespace

void TweenPath::SetPoints(std::span<const Vector3> points, PathOptions options) {
    options_ = options;
    // SamplePoint and PointAt divide by the samples per segment, so a resolution of 0 or less is
    // raised to 1.
    options_.resolution = std::max(1, options_.resolution);
    points_.clear();
    points_.push_back(Vector3::zero());
    points_.insert(points_.end(), points.begin(), points.end());
    lengths_.clear();
}

void TweenPath::Clear() {
    points_.clear();
    lengths_.clear();
    options_ = {};
}

int TweenPath::samplesPerSegment() const {
    return options_.type == PathType::Linear ? 1 : options_.resolution;
}

void TweenPath::Begin(Vector3 start) {
    if (points_.empty()) points_.push_back(start);
    points_[0] = start;
    lengths_.clear();
    const std::size_t segments = points_.size() - 1;
    const std::size_t samples = segments * static_cast<std::size_t>(samplesPerSegment());
    // The table starts with 0 for the start itself, so it has one entry more than there are
    // samples: 3 curved segments at resolution 10 give 31.
    lengths_.push_back(0.0f);
    Vector3 previous = start;
    for (std::size_t s = 1; s <= samples; ++s) {
        const Vector3 p = SamplePoint(s);
        lengths_.push_back(lengths_.back() + Vector3::Distance(previous, p));
        previous = p;
    }
}

Vector3 TweenPath::SamplePoint(std::size_t sample) const {
    const auto per = static_cast<std::size_t>(samplesPerSegment());
    const std::size_t segment = sample / per;
    // With 2 segments of 10 samples, sample 20 gives segment 2, which has no end point; the last
    // point itself is returned.
    if (segment >= points_.size() - 1) return points_.back();
    return CurvePoint(segment, static_cast<float>(sample % per) / static_cast<float>(per));
}

Vector3 TweenPath::CurvePoint(std::size_t segment, float u) const {
    const Vector3 p1 = points_[segment];
    const Vector3 p2 = points_[segment + 1];
    if (options_.type == PathType::Linear) return Mix(p1, p2, u);
    // The open ends are continued by mirroring the neighbouring point, so the curve leaves the start
    // and reaches the end heading along the first and last segment.
    const std::size_t last = points_.size() - 1;
    const Vector3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = segment + 2 <= last ? points_[segment + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (points_.empty()) return Vector3::zero();
    if (fraction >= 1.0f || lengths_.size() < 2 || length() <= 0.0f)
        return fraction <= 0.0f ? points_[0] : points_.back();
    if (fraction <= 0.0f) return points_[0];
    const float distance = fraction * length();
    const auto upper = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    // The entry before the first one beyond distance opens the interval; the min keeps a distance
    // equal to the full length inside the last interval. With lengths 0, 2, 6 and distance 3,
    // sample is 1 and within is 0.25, a quarter into the second straight segment.
    const std::size_t sample = std::min<std::size_t>(static_cast<std::size_t>(upper - lengths_.begin()), lengths_.size() - 1) - 1;
    const float span = lengths_[sample + 1] - lengths_[sample];
    const float within = span > 0.0f ? (distance - lengths_[sample]) / span : 0.0f;
    const auto per = static_cast<std::size_t>(samplesPerSegment());
    const float u = (static_cast<float>(sample % per) + within) / static_cast<float>(per);
    return CurvePoint(sample / per, u);
}

} // namespace engine
