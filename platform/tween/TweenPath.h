#pragma once
// The track of a path tween: the mover's starting point followed by the given points, joined by
// straight segments or by a Catmull-Rom curve, and measured so that motion along it keeps an even
// speed along its length.
#include "platform/math/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class PathType : std::uint8_t {
    Linear,     // straight segments from point to point
    CatmullRom, // a smooth curve through every point
};

enum class PathMode : std::uint8_t {
    Full3D, // the mover follows the track on all three axes; it is moved, never turned
};

struct PathOptions {
    PathType type = PathType::Linear;
    PathMode mode = PathMode::Full3D;
    // Samples per segment used to measure a curved segment's length (straight ones are exact).
    int resolution = 10;
};

class TweenPath {
public:
    // Keeps the points; the track is built once the mover's start is known.
    void SetPoints(std::span<const Vector3> points, PathOptions options);
    // Builds the track from `start` through the points. Reuses the storage of earlier tracks.
    void Begin(Vector3 start);
    // The point at this fraction of the track's length (clamped to 0..1); 1 gives the last point
    // exactly.
    Vector3 PointAt(float fraction) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    int pointCount() const { return static_cast<int>(points_.size()) - 1; }
    const PathOptions& options() const { return options_; }
    void Clear();

private:
    Vector3 CurvePoint(std::size_t segment, float u) const;
    Vector3 SamplePoint(std::size_t sample) const;
    int samplesPerSegment() const;

    PathOptions options_;
    std::vector<Vector3> points_; // [0] is the start, filled in by Begin
    std::vector<float> lengths_;  // length of the track up to each sample
};

} // namespace engine
