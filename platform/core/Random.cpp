/*
 * Draws its numbers from one shared generator state, so every draw moves the sequence on for
 * whatever draws next. InitState fixes the sequence, and the other functions shape the output of
 * NextU32 into ranges and points.
 */
#include "platform/core/Random.h"

#include "platform/core/StaticState.h"
#include "platform/math/Geometry.h"

#include <cmath>

namespace engine {

// PCG32: small, fast, and the same numbers on every platform.
ENGINE_REGISTER_RESET(Random, [] { Random::InitState(0); });

void Random::InitState(std::uint64_t seed) {
    state_ = 0;
    // An odd increment is needed for the state to run through all 2^64 values.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL + seed;
    NextU32();
}

std::uint32_t Random::NextU32() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // When rot is 0 the mask turns a shift by 32, undefined for 32 bits, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // For a span of 10 the limit is 4294967290, so the top 6 values are drawn again.
    std::uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 bits over 2^24 - 1: both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector3 Random::insideUnitSphere() {
    // Drawn one by one, since the evaluation order of function arguments is not fixed.
    const float a = value(), b = value(), c = value();
    return PointInUnitSphere(a, b, c);
}

Vector2 Random::insideUnitCircle() {
    const float angle = value() * 6.28318530718f;
    // The root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which encloses a
    // quarter of the disc.
    const float radius = std::sqrt(value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 Random::onUnitSphere() {
    const float a = value(), b = value();
    return PointInUnitSphere(a, b, 1.0f).normalized();
}

} // namespace engine
