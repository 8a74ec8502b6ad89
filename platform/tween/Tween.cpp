/*
 * Moves one value from a start to a target over time, and holds the settings, time arithmetic and
 * handles that sequences share. Advance adds frame time and calls GotoLocal, which has Begin
 * sample the starting value once the delay is over. Split and EaseAt then give the eased fraction
 * that Apply writes to the target, and Finish runs the completion callback. In a sequence the
 * parent calls GotoLocal and Finish instead, and a kill or a failed call marks the root.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Frame times and durations are floats summed in double: within this much a time counts as
// reached, so 102 frames of 0.01 s reach 1.02 s.
constexpr double kTimeSlack = 1e-5;

// This form gives exactly b at t = 1, where a + (b - a) * t could round off it. A t beyond 1
// extrapolates: 0 to 10 at 1.1 gives 11.
float Mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a * (1.0f - t) + b * t;
}
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

bool Gone(const Node* node) {
    return !node || node->destroyPending();
}
bool Gone(const Component* c) {
    return !c || c->destroyPending() || c->node().destroyPending();
}

} // namespace

// ---- TweenLink ----

bool TweenLink::alive() const {
    // No link set means nothing to watch. A link that was set but whose references are both null
    // means the object is gone.
    if (!set_) return true;
    if (Node* n = node_.get()) return !Gone(n);
    if (Component* c = component_.get()) return !Gone(c);
    return false;
}

bool TweenLink::Refers(const Object& target) const {
    const Object* o = node_.get() ? static_cast<const Object*>(node_.get()) : component_.get();
    return o == &target;
}

// ---- settings ----

Tween::~Tween() = default;

Tween* Tween::SetEase(Ease ease) {
    ease_ = ease;
    return this;
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1; 0 becomes a single pass.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return this;
}

Tween* Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return this;
}

Tween* Tween::SetUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return this;
}

Tween* Tween::SetLink(TweenLink owner) {
    link_ = std::move(owner);
    // owner_ caches CallbackOwner, which prefers the link's component, so a new link has to
    // refresh it.
    owner_ = CallbackOwner();
    if (link_.isSet()) plain_ = false; // from now on its link is checked every frame
    return this;
}

Tween* Tween::OnComplete(TweenCallback callback) {
    onComplete_ = std::move(callback);
    return this;
}

// Leaves out the delay, which FullDuration includes.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(duration_);
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(duration_ * loops_);
}

void Tween::Kill(bool complete) {
    // Killing a member ends the whole sequence it belongs to.
    Tween* root = Root();
    if (!root->IsActive()) return;
    // Completing writes to the targets, so it is skipped when they are gone.
    if (complete && root->TargetsAlive()) root->CompleteNow();
    root->killed_ = true;
}

// ---- time line ----

void Tween::Reset() {
    parent_ = nullptr;
    killed_ = complete_ = begun_ = unscaled_ = false;
    ease_ = Ease::OutQuad;
    loopType_ = LoopType::Restart;
    loops_ = 1;
    duration_ = delay_ = elapsed_ = 0.0;
    lastPass_ = 0;
    link_ = TweenLink();
    onComplete_ = nullptr;
    channel_ = Channel::None;
    local_ = false;
    rotateMode_ = RotateMode::Euler;
    axis_ = 0;
    node_.reset();
    component_.reset();
    componentTarget_ = false;
    object_ = nullptr;
    keepAlive_.reset();
    getVector_ = nullptr;
    setVector_ = nullptr;
    getColor_ = nullptr;
    setColor_ = nullptr;
    getFloat_ = nullptr;
    setFloat_ = nullptr;
    path_ = nullptr;
    plain_ = false;
    owner_ = nullptr;
    invDuration_ = 0.0f;
}

Tween* Tween::Root() {
    Tween* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Component* Tween::CallbackOwner() const {
    // The link's component comes before the target component, so a linked tween runs its callbacks
    // for the linked one.
    if (Component* c = link_.component()) return c;
    return component_.get();
}

double Tween::FullDuration() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return delay_ + duration_ * loops_;
}

Tween::PassPoint Tween::Split(double t) const {
    // A duration this short would make the division below meaningless, so it counts as the end of
    // pass 0.
    if (duration_ <= kTimeSlack) return {0, duration_};
    // The very end belongs to the last pass: 3 loops of 2 s at t = 6 give pass 2 at position 2,
    // not the start of a fourth pass.
    if (loops_ > 0 && t >= duration_ * loops_ - kTimeSlack) return {loops_ - 1, duration_};
    // Most calls land in the pass of the call before: spare the division.
    const double passStart = static_cast<double>(lastPass_) * duration_;
    if (t >= passStart && t < passStart + duration_) return {lastPass_, t - passStart};
    // With a duration of 2, t = 5 gives pass 2 at position 1. The clamp below absorbs rounding at
    // the edges of a pass.
    lastPass_ = static_cast<long long>(std::floor(t / duration_));
    return {lastPass_, std::clamp(t - static_cast<double>(lastPass_) * duration_, 0.0, duration_)};
}

void Tween::Advance(double dt) {
    elapsed_ += dt;
    const double full = FullDuration();
    // Never true for an endless tween, whose full duration is infinite. At the end GotoLocal gets
    // the exact full time, not the overshoot of the last frame.
    const bool ends = elapsed_ >= full - kTimeSlack;
    GotoLocal(ends ? full : elapsed_);
    if (ends && !killed_) Finish();
}

void Tween::Finish() {
    // Set before the callback, so code run from OnComplete finds the tween already complete.
    complete_ = true;
    if (onComplete_) runner().Call(CallbackOwner(), "OnComplete", [this] { onComplete_(); });
}

void Tween::CompleteNow() {
    if (loops_ < 0) {
        // An endless tween completes at the end of the pass it is in.
        const double played = std::max(0.0, elapsed_ - delay_);
        // Turns endless into a finite count: 5 s played at 2 s a pass gives floor(2.5) + 1 = 3
        // passes, ending at 6 s. The cap keeps the conversion to int in range.
        const double passes = duration_ > kTimeSlack ? std::floor(played / duration_) + 1.0 : 1.0;
        loops_ = static_cast<int>(std::min(passes, 1e9));
    }
    elapsed_ = FullDuration();
    GotoLocal(elapsed_);
    if (!killed_) Finish();
}

void Tween::GotoLocal(double local) {
    // Nothing is sampled or written during the delay, so the tween starts from whatever value the
    // target has when the delay ends.
    if (!begun_ && local < delay_ - kTimeSlack) return;
    if (!begun_) {
        begun_ = true;
        Begin();
        // Begin kills the root when reading the starting value fails; there is then nothing valid
        // to apply.
        if (Root()->killed_) return;
    }
    const PassPoint at = Split(std::max(0.0, local - delay_));
    // A tween without a real duration jumps straight to its target.
    float fraction = duration_ > kTimeSlack ? static_cast<float>(at.position / duration_) : 1.0f;
    // Mirrored before easing, so odd passes retrace the same curve: a quarter into pass 1 is eased
    // as 0.75.
    if (loopType_ == LoopType::Yoyo && at.pass % 2 == 1) fraction = 1.0f - fraction;
    Apply(EaseAt(ease_, fraction));
}

void Tween::Rewind() {
    // The starting value exists only once Begin has run. begun_ stays set, so the next pass reuses
    // that value instead of sampling again.
    if (begun_) Apply(0.0f);
}

// ---- targets ----

Node* Tween::TargetNode() const {
    return node_.get();
}

bool Tween::TargetsAlive() const {
    if (!link_.alive()) return false;
    switch (channel_) {
    case Channel::Vector:
    case Channel::Axis:
    case Channel::Rotation:
    case Channel::Path:
        return !Gone(node_.get());
    case Channel::Color:
    case Channel::Float:
        // Without a component target there is nothing more to check here, and the link alone has
        // decided.
        return !componentTarget_ || !Gone(component_.get());
    case Channel::None:
        return true;
    }
    return true;
}

// Samples the starting value for the channel in use. The node channels use the node unchecked, so
// the target must be alive.
void Tween::Begin() {
    owner_ = CallbackOwner();
    invDuration_ = duration_ > kTimeSlack ? static_cast<float>(1.0 / duration_) : 0.0f;
    // Holds only for a Float tween outside any sequence, with a real duration, no link and no
    // component target.
    plain_ = channel_ == Channel::Float && !isSequence_ && !parent_ && duration_ > kTimeSlack &&
             !link_.isSet() && !componentTarget_;
    Node* node = TargetNode();
    switch (channel_) {
    case Channel::Vector:
        fromVector_ = getVector_(*node);
        break;
    case Channel::Axis:
        fromFloat_ = getVector_(*node)[axis_];
        break;
    case Channel::Rotation:
        if (rotateMode_ == RotateMode::Shortest)
            fromRotation_ = local_ ? node->localRotation() : node->rotation();
        else
            fromVector_ = local_ ? node->localEulerAngles() : node->eulerAngles();
        break;
    case Channel::Path:
        path_->Begin(local_ ? node->localPosition() : node->position());
        break;
    case Channel::Color:
        fromColor_ = getColor_(object_);
        break;
    case Channel::Float:
        // The getter is user code; if the call fails there is no starting value, so the root is
        // killed.
        if (!runner().Call(CallbackOwner(), "Tween", [this] { fromFloat_ = getFloat_(); }))
            Root()->killed_ = true;
        break;
    case Channel::None:
        break;
    }
}

void Tween::Apply(float eased) {
    Node* node = TargetNode();
    switch (channel_) {
    case Channel::Vector:
        setVector_(*node, Mix(fromVector_, toVector_, eased));
        break;
    case Channel::Axis: {
        // Read again on every step, so changes made elsewhere to the other two axes are kept.
        Vector3 v = getVector_(*node);
        v[axis_] = Mix(fromFloat_, toFloat_, eased);
        setVector_(*node, v);
        break;
    }
    case Channel::Rotation:
        ApplyRotation(*node, eased);
        break;
    case Channel::Path:
        ApplyPath(*node, eased);
        break;
    case Channel::Color:
        setColor_(object_, Mix(fromColor_, toColor_, eased));
        break;
    case Channel::Float: {
        const float value = Mix(fromFloat_, toFloat_, eased);
        if (!runner().Call(CallbackOwner(), "Tween", [&] { setFloat_(value); })) Root()->killed_ = true;
        break;
    }
    case Channel::None:
        break;
    }
}

void Tween::ApplyRotation(Node& node, float eased) {
    Quaternion q;
    // The Euler branch mixes each angle on its own, so the given angles decide how far it turns: 0
    // to 270 passes through 135 at the halfway value.
    if (rotateMode_ == RotateMode::Shortest)
        q = eased >= 1.0f ? toRotation_ : Quaternion::SlerpUnclamped(fromRotation_, toRotation_, eased);
    else
        q = Quaternion::Euler(Mix(fromVector_, toVector_, eased));
    if (local_)
        node.setLocalRotation(q);
    else
        node.setRotation(q);
}

void Tween::ApplyPath(Node& node, float eased) {
    const Vector3 p = path_->PointAt(eased);
    if (local_)
        node.setLocalPosition(p);
    else
        node.setPosition(p);
}

// ---- handles ----

TweenHandle::TweenHandle(Tween* tween) {
    // A tween without a runner gives an empty handle, for which get returns null.
    if (!tween || !tween->runner_) return;
    tween_ = tween;
    generation_ = tween->generation_;
    runner_ = tween->runner_->serial();
}

Tween* TweenHandle::get() const {
    // The runner is looked up by serial before tween_ is read, because the pointer may not outlive
    // its runner.
    if (!tween_ || !TweenRunner::Find(runner_)) return nullptr;
    // A changed generation means the object now serves another tween, so an old handle cannot
    // reach it.
    if (tween_->generation_ != generation_ || !tween_->IsActive()) return nullptr;
    return tween_;
}

void TweenHandle::Kill(bool complete) {
    if (Tween* t = get()) t->Kill(complete);
}

} // namespace engine
