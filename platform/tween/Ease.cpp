/*
 * Computes the curves behind the easing shapes for a fraction t between 0 and 1. EaseShape picks
 * the curve, and one set of power helpers serves quad, cubic and quart with exponents 2, 3 and 4.
 * EaseAt settles both ends itself and writes some shapes out inline, so a change to one of those
 * formulas must be made in both places.
 */
#include "platform/tween/Ease.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Needs n of at least 1; n - 1 multiplications give t to the power n.
float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}
float InPower(float t, int n) {
    return Power(t, n);
}
// The In curve turned about the centre: t = 0.25 with n = 2 gives 1 - 0.75 * 0.75 = 0.4375.
float OutPower(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
float InOutPower(float t, int n) {
    // 2^(n-1) t^n on the first half, mirrored on the second.
    if (t < 0.5f) return Power(2.0f, n - 1) * Power(t, n);
    // With n = 3, t = 0.75 gives 1 - 0.125 * 0.5 = 0.9375, matching 0.0625 at t = 0.25.
    return 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

float InSine(float t) {
    return 1.0f - std::cos(t * Mathf::PI * 0.5f);
}
float OutSine(float t) {
    return std::sin(t * Mathf::PI * 0.5f);
}
float InOutSine(float t) {
    return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
}

// Near t = 0 this tends to 2^-10, not 0; the exact ends come from EaseAt.
float InExpo(float t) {
    return std::exp2(10.0f * t - 10.0f);
}
float OutExpo(float t) {
    return 1.0f - std::exp2(-10.0f * t);
}
float InOutExpo(float t) {
    return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

// The squared term wins early on, so the result dips: about -0.088 at t = 0.5.
float InBack(float t) {
    return (kBack + 1.0f) * t * t * t - kBack * t * t;
}
float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
}

} // namespace

float EaseShape(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InSine:
        return InSine(t);
    case Ease::OutSine:
        return OutSine(t);
    case Ease::InOutSine:
        return InOutSine(t);
    case Ease::InExpo:
        return InExpo(t);
    case Ease::OutExpo:
        return OutExpo(t);
    case Ease::InOutExpo:
        return InOutExpo(t);
    case Ease::InBack:
        return InBack(t);
    case Ease::OutBack:
        return OutBack(t);
    case Ease::InOutBack:
        return InOutBack(t);
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

} // namespace engine
