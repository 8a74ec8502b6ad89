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

// The shape of `ease` at 0 < t < 1, every ease (Ease.cpp).
float EaseShape(Ease ease, float t);

// The eased fraction at t. Every ease gives exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween
// always ends on its target value. Inline, with the common shapes written out, because tweens ask
// for it every frame; the same arithmetic as EaseShape.
inline float EaseAt(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad: {
        const float u = 1.0f - t;
        return 1.0f - u * u;
    }
    case Ease::InOutQuad: {
        if (t < 0.5f) return 2.0f * (t * t);
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    default:
        return EaseShape(ease, t);
    }
}

} // namespace engine
