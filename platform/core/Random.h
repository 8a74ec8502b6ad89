#pragma once
// The game's random numbers: one seedable generator, the same sequence for the same seed on every
// machine (its own arithmetic, not the standard library's distributions).
#include "platform/math/Vector.h"
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    // A float in [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();

    static std::uint32_t NextU32();

private:
    static inline std::uint64_t state_ = 0x853c49e6748fea9bULL;
    static inline std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

} // namespace engine
