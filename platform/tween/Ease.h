#pragma once
// The shapes a tween's motion can take over its duration.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,  // pulls back below 0 before it goes
    OutBack, // overshoots past 1 and settles
    InOutBack,
};

// The eased fraction at t. Every ease gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween
// always ends on its target value.
float EaseAt(Ease ease, float t);

} // namespace engine
