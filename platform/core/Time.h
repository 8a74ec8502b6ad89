#pragma once
// Frame and physics-step time. Scaled time drives the game; unscaled time runs at the wall rate
// of the loop even while the time scale is 0. Inside a physics step deltaTime() is the step.
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // A frame never advances the game by more than this, however long it took.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Scaled seconds since the scene started.
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    // The sum of the frames' unscaled times, unrounded: scripted input is timed by it.
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static bool inFixedTimeStep() { return inFixedStep_; }
    // Frames completed since the scene started.
    static std::int64_t frameCount() { return frameCount_; }
    static std::int64_t physicsStepCount() { return physicsSteps_; }
    // Wall-clock seconds since the process started.
    static double realtimeSinceStartup();

private:
    friend class Scene;
    static void Reset();
    static void BeginFrame(float unscaledFrameTime);
    // Takes one physics step from the accumulator if it holds one.
    static bool TakePhysicsStep();
    static void EndPhysicsStep();
    static void EndFrame() { ++frameCount_; }

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = kFixedDeltaTime;
    static inline float timeScale_ = 1.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline double accumulator_ = 0.0;
    static inline bool inFixedStep_ = false;
    static inline std::int64_t frameCount_ = 0;
    static inline std::int64_t physicsSteps_ = 0;
};

} // namespace engine
