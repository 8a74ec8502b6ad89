/*
 * Advances the scaled, unscaled and fixed clocks. BeginFrame adds the frame's scaled time to the
 * accumulator, and TakePhysicsStep spends it one fixed step at a time. Each step taken is closed
 * by EndPhysicsStep, which moves the fixed clock on and lets deltaTime() report the frame again.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {
const auto processStart = std::chrono::steady_clock::now();
// Frame times are floats; a step whose remainder is within this of 0.02 still counts, so 60
// frames of 1/60 s give exactly 50 steps.
constexpr double kStepSlack = 1e-6;
} // namespace

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void Time::Reset() {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = kFixedDeltaTime;
    timeScale_ = 1.0f;
    time_ = unscaledTime_ = fixedTime_ = accumulator_ = 0.0;
    inFixedStep_ = false;
    frameCount_ = 0;
    physicsSteps_ = 0;
}

void Time::BeginFrame(float unscaledFrameTime) {
    const float frame = std::clamp(unscaledFrameTime, 0.0f, kMaximumDeltaTime);
    unscaledDeltaTime_ = frame;
    unscaledTime_ += frame;
    deltaTime_ = frame * timeScale_;
    time_ += deltaTime_;
    // The accumulator gets scaled time, so at time scale 0 it gains nothing.
    accumulator_ += deltaTime_;
}

bool Time::TakePhysicsStep() {
    if (accumulator_ + kStepSlack < fixedDeltaTime_) return false;
    // The slack can admit a step slightly short of full, so the remainder is held at zero instead
    // of going negative.
    accumulator_ = std::max(0.0, accumulator_ - fixedDeltaTime_);
    inFixedStep_ = true;
    return true;
}

void Time::EndPhysicsStep() {
    inFixedStep_ = false;
    fixedTime_ += fixedDeltaTime_;
    ++physicsSteps_;
}

} // namespace engine
