#pragma once
// Functions that run later, on scaled time, in the tween phase of a frame (after every Update):
//
//   engine::DelayedCalls::After(*this, 2.0f, [this] { ... });  // tied to a component
//   engine::DelayedCalls::After(10.0f, [car] { ... });          // on its own
//   engine::DelayedCalls::CancelAll(*this);                     // every pending call of a component
//
// A per-frame routine is a step function that says how long to wait before its next step:
//
//   engine::DelayedCalls::StartRoutine(*this, [this]() -> engine::Wait {
//       if (timer_ >= time_) return engine::Wait::Done();
//       ...one step...
//       return pause_ > 0 ? engine::Wait::Seconds(pause_) : engine::Wait::NextFrame();
//   });
//
// The first step runs at once, inside StartRoutine. A call tied to a component runs as one of its
// hooks and is dropped silently once the component is destroyed; calls keep running while their
// component's node is inactive. A call made for 0 seconds runs in the next tween phase.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

class TweenRunner;

// What a routine step asks for before its next step.
struct Wait {
    enum class Kind : std::uint8_t { Done, Seconds, NextFrame };
    Kind kind = Kind::Done;
    float seconds = 0.0f;

    static Wait Done() { return {Kind::Done, 0.0f}; }
    static Wait Seconds(float s) { return {Kind::Seconds, s}; }
    static Wait NextFrame() { return {Kind::NextFrame, 0.0f}; }
};

using RoutineStep = InlineFunction<Wait()>;

// A handle to a pending call or routine; safe to keep after it ran.
class DelayedCall {
public:
    bool IsPending() const;
    void Cancel();

private:
    friend class DelayedCallQueue;
    std::uint32_t runner_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

class DelayedCalls {
public:
    static DelayedCall After(float seconds, TweenCallback call);
    static DelayedCall After(Component& owner, float seconds, TweenCallback call);
    static DelayedCall StartRoutine(Component& owner, RoutineStep step);
    // Cancels every pending call and routine of `owner`; returns how many.
    static int CancelAll(const Component& owner);
};

// The pending calls of one scene, kept by its TweenRunner.
class DelayedCallQueue {
public:
    explicit DelayedCallQueue(TweenRunner& runner) : runner_(runner) {}

    DelayedCall Schedule(Component* owner, float seconds, TweenCallback call);
    DelayedCall Start(Component& owner, RoutineStep step);
    bool IsPending(const DelayedCall& call) const;
    void Cancel(const DelayedCall& call);
    int CancelAll(const Component& owner);
    // Runs what is due; calls made while it runs wait for the next time.
    void Run();
    int pendingCount() const;

private:
    struct Entry {
        TweenCallback call;
        RoutineStep step;
        Ref<Component> owner;
        bool owned = false;
        bool live = false;
        double due = 0.0;        // scaled time it waits for
        std::int64_t frame = -1; // or the frame it waits for
        std::uint32_t generation = 1;
    };

    std::uint32_t Allocate(Component* owner);
    DelayedCall HandleOf(std::uint32_t slot) const;
    const Entry* Find(const DelayedCall& call) const;
    bool Ready(const Entry& entry) const;
    void Fire(std::uint32_t slot);
    void RunStep(std::uint32_t slot);
    void Resume(Entry& entry, Wait wait);
    void Compact();

    TweenRunner& runner_;
    std::deque<Entry> slots_; // stable: a call may schedule another while it runs
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pending_; // in the order they were made
};

} // namespace engine
