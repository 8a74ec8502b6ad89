/*
 * Keeps calls and routines that wait for a time or a frame in numbered slots, and runs the due
 * ones in the order they were made. The static functions and the handles look up a runner and pass
 * the request to its queue. There a new entry takes a slot and joins pending_; Run later walks
 * that list, and Compact frees the slots that are no longer live. Cancelling just clears the live
 * flag, so a closure stays in place until that sweep, even when it cancels itself while running.
 */
#include "platform/tween/DelayedCalls.h"

#include "platform/core/Time.h"
#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace engine {
namespace {

constexpr double kTimeSlack = 1e-5;

bool Gone(const Component* c) {
    return !c || c->destroyPending() || c->node().destroyPending();
}

} // namespace

// ---- facade ----

DelayedCall DelayedCalls::After(float seconds, TweenCallback call) {
    // The null owner makes Allocate mark the entry as not owned, so Run checks no component for it
    // and CancelAll passes it by.
    return TweenRunner::Current().delayedCalls().Schedule(nullptr, seconds, std::move(call));
}

DelayedCall DelayedCalls::After(Component& owner, float seconds, TweenCallback call) {
    return TweenRunner::Of(owner.scene()).delayedCalls().Schedule(&owner, seconds, std::move(call));
}

DelayedCall DelayedCalls::StartRoutine(Component& owner, RoutineStep step) {
    return TweenRunner::Of(owner.scene()).delayedCalls().Start(owner, std::move(step));
}

int DelayedCalls::CancelAll(const Component& owner) {
    return TweenRunner::Of(owner.scene()).delayedCalls().CancelAll(owner);
}

// ---- handle ----

bool DelayedCall::IsPending() const {
    TweenRunner* runner = TweenRunner::Find(runner_);
    return runner && runner->delayedCalls().IsPending(*this);
}

void DelayedCall::Cancel() {
    if (TweenRunner* runner = TweenRunner::Find(runner_)) runner->delayedCalls().Cancel(*this);
}

// ---- queue ----

std::uint32_t DelayedCallQueue::Allocate(Component* owner) {
    std::uint32_t slot;
    if (!free_.empty()) {
        // Compact has already raised the generation of a freed slot, so handles to its former
        // entry do not match the new one.
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Entry& e = slots_[slot];
    e.owner = Ref<Component>(owner);
    // Tells an entry whose component has gone from one that never had a component, as owner.get()
    // can be null for both.
    e.owned = owner != nullptr;
    e.live = true;
    pending_.push_back(slot);
    return slot;
}

DelayedCall DelayedCallQueue::HandleOf(std::uint32_t slot) const {
    DelayedCall h;
    h.runner_ = runner_.serial();
    h.slot_ = slot;
    h.generation_ = slots_[slot].generation;
    return h;
}

DelayedCall DelayedCallQueue::Schedule(Component* owner, float seconds, TweenCallback call) {
    const std::uint32_t slot = Allocate(owner);
    Entry& e = slots_[slot];
    e.call = std::move(call);
    Resume(e, Wait::Seconds(seconds));
    return HandleOf(slot);
}

DelayedCall DelayedCallQueue::Start(Component& owner, RoutineStep step) {
    const std::uint32_t slot = Allocate(&owner);
    slots_[slot].step = std::move(step);
    // Taken before the first step runs. If that step returns Done or cancels the routine, the
    // caller gets a handle that is no longer pending.
    const DelayedCall handle = HandleOf(slot);
    RunStep(slot);
    return handle;
}

const DelayedCallQueue::Entry* DelayedCallQueue::Find(const DelayedCall& call) const {
    // The serial and range checks must come before the slot is read. A default handle has
    // generation 0 while entries start at 1, so it finds nothing.
    if (call.runner_ != runner_.serial() || call.slot_ >= slots_.size()) return nullptr;
    const Entry& e = slots_[call.slot_];
    return e.generation == call.generation_ && e.live ? &e : nullptr;
}

bool DelayedCallQueue::IsPending(const DelayedCall& call) const {
    return Find(call) != nullptr;
}

void DelayedCallQueue::Cancel(const DelayedCall& call) {
    // The closure is not destroyed here because it may be the one running now; Compact releases
    // it.
    if (Find(call)) slots_[call.slot_].live = false;
}

int DelayedCallQueue::CancelAll(const Component& owner) {
    int n = 0;
    for (std::uint32_t slot : pending_) {
        Entry& e = slots_[slot];
        // Entries already cancelled or fired are not counted again, but a routine cancelling from
        // inside its own step still is.
        if (!e.live || !e.owned || e.owner.get() != &owner) continue;
        e.live = false;
        ++n;
    }
    return n;
}

int DelayedCallQueue::pendingCount() const {
    int n = 0;
    for (std::uint32_t slot : pending_) n += slots_[slot].live ? 1 : 0;
    return n;
}

// ---- running ----

void DelayedCallQueue::Resume(Entry& e, Wait wait) {
    if (wait.kind == Wait::Kind::NextFrame) {
        e.frame = runner_.nextFrame();
        return;
    }
    // Ready looks at frame first, so a routine that goes from NextFrame to Seconds needs this
    // reset for its due time to count.
    e.frame = -1;
    // The wait counts from now, not from the previous due time: Seconds(0.5) returned at 1.02 is
    // due at 1.52. Negative waits become 0.
    e.due = Time::timeAsDouble() + std::max(0.0f, wait.seconds);
}

bool DelayedCallQueue::Ready(const Entry& e) const {
    if (e.frame >= 0) return Time::frameCount() >= e.frame;
    return Time::timeAsDouble() >= e.due - kTimeSlack;
}

void DelayedCallQueue::Run() {
    // Fixed before the loop, so entries added by callbacks wait for the next Run. Indexing also
    // stays valid when pending_ grows and reallocates.
    const std::size_t count = pending_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = pending_[i];
        Entry& e = slots_[slot];
        if (!e.live) continue;
        if (e.owned && Gone(e.owner.get())) {
            e.live = false; // its component went away: drop it without calling
            continue;
        }
        if (!Ready(e)) continue;
        if (e.step)
            RunStep(slot);
        else
            Fire(slot);
    }
    // Must follow the loop, since it shifts the entries of pending_ that the loop indexes.
    Compact();
}

void DelayedCallQueue::Fire(std::uint32_t slot) {
    Entry& e = slots_[slot];
    // Cleared before the call, so inside the callback its own handle is no longer pending and the
    // call is spent even if it fails.
    e.live = false;
    runner_.Call(e.owner.get(), "DelayedCall", [&e] { e.call(); });
}

void DelayedCallQueue::RunStep(std::uint32_t slot) {
    Entry& e = slots_[slot];
    Wait next = Wait::Done();
    const bool ok = runner_.Call(e.owner.get(), "Routine", [&] { next = e.step(); });
    // The step may have cancelled its own routine.
    if (!e.live) return;
    // A failed call ends the routine whatever next holds.
    if (!ok || next.kind == Wait::Kind::Done) {
        e.live = false;
        return;
    }
    Resume(e, next);
}

// Slides live slots forward and keeps their order: 4, 7, 9 with 7 dead becomes 4, 9.
void DelayedCallQueue::Compact() {
    std::size_t kept = 0;
    for (std::uint32_t slot : pending_) {
        Entry& e = slots_[slot];
        if (e.live) {
            pending_[kept++] = slot;
            continue;
        }
        e.call = nullptr;
        e.step = nullptr;
        e.owner.reset();
        ++e.generation;
        free_.push_back(slot);
    }
    pending_.resize(kept);
}

} // namespace engine
