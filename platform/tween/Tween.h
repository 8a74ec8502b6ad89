#pragma once
// One running animation: a tweener that drives one value of one target, or a Sequence of them.
// Tweens are made by the factories of engine::Tweens (platform/tween/Tweens.h) and pooled by the
// scene's TweenRunner; a Tween* is good for the statement that made it. Keep a TweenHandle to reach
// a tween in a later frame.
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"
#include "platform/tween/TweenPath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Sequence;
class TweenRunner;
class Tweens;

using TweenCallback = InlineFunction<void()>;

enum class LoopType : std::uint8_t {
    Restart, // every pass starts again from the starting state
    Yoyo,    // every second pass plays backwards
};

enum class RotateMode : std::uint8_t {
    Euler,    // each Euler angle runs from its current value to the given number, as written
    Shortest, // along the shortest arc to the rotation the angles describe
};

// The object a tween lives by: once it is destroyed (or being destroyed) the tween stops silently,
// and when it is a component the tween's callbacks run as that component's hooks.
class TweenLink {
public:
    TweenLink() = default;
    TweenLink(Node* node) : node_(node), set_(node != nullptr) {}
    TweenLink(Node& node) : node_(&node), set_(true) {}
    TweenLink(Component* component) : component_(component), set_(component != nullptr) {}
    TweenLink(Component& component) : component_(&component), set_(true) {}

    bool isSet() const { return set_; }
    // An unset link is always alive.
    bool alive() const;
    Component* component() const { return component_.get(); }
    bool Refers(const Object& target) const;

private:
    Ref<Node> node_;
    Ref<Component> component_;
    bool set_ = false;
};

// Aligned so that a tween's per-frame fields sit in whole cache lines.
class alignas(64) Tween {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween();

    // The shape of the motion; made with Tweens::defaultEase. A sequence's own time is linear.
    Tween* SetEase(Ease ease);
    // loops -1 plays for ever. A member of a sequence plays its loops inside the sequence; an
    // endless one there plays once.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    // Waits before it begins; its starting value is read when the wait is over.
    Tween* SetDelay(float seconds);
    // Runs on unscaled time: it moves while the time scale is 0. Only the outermost tween decides.
    Tween* SetUnscaledTime(bool unscaled = true);
    // See TweenLink. Callbacks that touch a component should link that component.
    Tween* SetLink(TweenLink owner);
    // Runs when the last pass ends (never for an endless tween, a killed one or one whose target
    // went away).
    Tween* OnComplete(TweenCallback callback);

    // Stops the tween (a sequence member stops its whole sequence). With complete it first jumps
    // to the end, running the callbacks on the way and OnComplete.
    void Kill(bool complete = false);

    bool IsActive() const;
    // Begun: its delay is over and its starting value has been read.
    bool IsPlaying() const { return IsActive() && begun_; }
    bool IsComplete() const { return complete_; }
    bool isSequence() const { return isSequence_; }
    // One pass, or every pass (infinity for an endless tween); the delay is not included.
    float Duration(bool includeLoops = true) const;
    // Seconds advanced since it was made, delay included.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    float delay() const { return static_cast<float>(delay_); }
    bool unscaledTime() const { return unscaled_; }

protected:
    friend class Sequence;
    friend class TweenRunner;
    friend class TweenHandle;
    friend class Tweens;

    // Which value a tweener drives.
    enum class Channel : std::uint8_t { None, Float, Color, Vector, Axis, Rotation, Path };
    using VectorGetter = Vector3 (*)(const Node&);
    using VectorSetter = void (*)(Node&, Vector3);
    using ColorGetter = engine::Color (*)(void*);
    using ColorSetter = void (*)(void*, engine::Color);

    struct PassPoint {
        long long pass;
        double position;
    };

    Tween() = default;
    virtual void Reset();
    // Moves the tween to `local` seconds of its own time line (delay included).
    virtual void GotoLocal(double local);
    // Back to the starting state of a restarted pass, if it has begun.
    virtual void Rewind();
    // The tween's whole time line: delay and every pass (infinity when endless).
    double FullDuration() const;
    PassPoint Split(double t) const;
    // Whether every object the tween reads or writes still exists.
    virtual bool TargetsAlive() const;
    Tween* Root();
    TweenRunner& runner() const { return *runner_; }
    Component* CallbackOwner() const;
    // Plays `dt` more seconds; the runner's step for an outermost tween.
    void Advance(double dt);
    void Finish();
    void CompleteNow();

private:
    void Begin();
    void Apply(float eased);
    void ApplyRotation(Node& node, float eased);
    void ApplyPath(Node& node, float eased);
    Node* TargetNode() const;

protected:
    // ---- what a plain tween reads every frame: the first two cache lines, with the vtable ----
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    double delay_ = 0.0;
    mutable long long lastPass_ = 0; // where Split found the time line last
    float invDuration_ = 0.0f;       // 1 / duration, once begun
    float fromFloat_ = 0.0f, toFloat_ = 0.0f;
    int loops_ = 1;
    bool inUse_ = false;
    bool killed_ = false;
    bool complete_ = false;
    bool unscaled_ = false;
    // Begun float tween with a length, outermost, that nothing it depends on can take away: the
    // runner plays it on its short path.
    bool plain_ = false;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    bool begun_ = false;
    Component* owner_ = nullptr; // CallbackOwner() as found when it began
    InlineFunction<void(float)> setFloat_;
    // ---- the rest ----
    TweenRunner* runner_ = nullptr;
    Sequence* parent_ = nullptr;
    bool isSequence_ = false;
    bool componentTarget_ = false; // component_ was given: its loss stops the tween
    Channel channel_ = Channel::None;
    TweenLink link_;
    // ---- the rest of what a tweener drives ----
    std::uint32_t generation_ = 1;
    bool local_ = false; // rotation and path: local rather than world space
    RotateMode rotateMode_ = RotateMode::Euler;
    int axis_ = 0;
    Ref<Node> node_;
    Ref<Component> component_;
    VectorGetter getVector_ = nullptr;
    VectorSetter setVector_ = nullptr;
    Vector3 fromVector_, toVector_;
    Quaternion fromRotation_, toRotation_;
    ColorGetter getColor_ = nullptr;
    ColorSetter setColor_ = nullptr;
    void* object_ = nullptr; // what the colour accessors work on
    engine::Color fromColor_, toColor_;
    InlineFunction<float()> getFloat_;
    TweenCallback onComplete_;
    std::shared_ptr<void> keepAlive_; // a material held for the tween's life
    TweenPath* path_ = nullptr;       // borrowed from the runner's path pool
};

// A time line of tweens and callbacks. Members are placed at times from the sequence's start; the
// sequence lasts until its last member ends. Hand a tween to a sequence in the statement that
// makes it, with its own settings (ease, loops, delay) already given.
class Sequence : public Tween {
public:
    // At the end of everything placed so far.
    Sequence* Append(Tween* tween);
    // Starting together with the member appended last.
    Sequence* Join(Tween* tween);
    // At `time` seconds from the sequence's start.
    Sequence* Insert(float time, Tween* tween);
    Sequence* AppendInterval(float seconds);
    Sequence* AppendCallback(TweenCallback callback);
    Sequence* InsertCallback(float time, TweenCallback callback);

    Sequence* SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence* SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence* SetUnscaledTime(bool unscaled = true) { return Self(Tween::SetUnscaledTime(unscaled)); }
    Sequence* SetLink(TweenLink owner) { return Self(Tween::SetLink(std::move(owner))); }
    Sequence* OnComplete(TweenCallback callback) { return Self(Tween::OnComplete(std::move(callback))); }
    // A sequence's time runs evenly; ease its members instead.
    Tween* SetEase(Ease) = delete;

    int memberCount() const { return static_cast<int>(members_.size()); }

private:
    friend class TweenRunner;

    struct Member {
        double start = 0.0;
        Tween* tween = nullptr; // nullptr: a callback
        TweenCallback callback;
        bool done = false; // reached in the current pass
    };

    Sequence() { isSequence_ = true; }
    Sequence* Self(Tween*) { return this; }
    void Reset() override;
    void GotoLocal(double local) override;
    void Rewind() override;
    bool TargetsAlive() const override;
    void Place(double start, Tween* tween, TweenCallback callback);
    void StartPass(long long pass);
    void RewindMembers();
    void Play(double position, bool forward);
    void PlayForward(double position);
    void PlayBackward(double position);
    bool PlayMember(Member& member, double local, bool reachesEnd);
    bool Stopped() const;

    std::vector<Member> members_; // by start time, then in the order they were placed
    double lastAppended_ = 0.0;
    long long pass_ = 0;
};

inline bool Tween::IsActive() const {
    return parent_ ? static_cast<const Tween*>(parent_)->IsActive() : inUse_ && !killed_ && !complete_;
}

// A handle that stays safe after its tween finished and the pooled tween was reused for another:
// it then reports the tween as gone, and Kill does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween* tween);

    // The tween while it is active, else nullptr.
    Tween* get() const;
    bool IsActive() const { return get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    void Kill(bool complete = false);
    void reset() { *this = TweenHandle(); }

private:
    Tween* tween_ = nullptr;
    std::uint32_t generation_ = 0;
    std::uint32_t runner_ = 0;
};

} // namespace engine
