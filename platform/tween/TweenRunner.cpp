#include "platform/tween/TweenRunner.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <limits>
#include <string>

namespace engine {

TweenRunner::TweenRunner(Scene& scene)
    : scene_(scene), serial_(nextSerial_++),
      // Made before the first frame, or (the usual case) from a hook inside a frame.
      frameOpen_(!(Time::frameCount() == 0 && Time::unscaledTime() == 0.0f)), delayed_(*this) {
    live_.push_back(this);
}

TweenRunner::~TweenRunner() {
    live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end());
}

TweenRunner& TweenRunner::Current() {
    Scene* scene = Scene::current();
    if (!scene) throw MissingObject("scene for tweens");
    return scene->System<TweenRunner>();
}

TweenRunner* TweenRunner::Find(std::uint32_t serial) {
    for (TweenRunner* r : live_)
        if (r->serial_ == serial) return r;
    return nullptr;
}

// ---- pools ----

Tween* TweenRunner::MakeTween() {
    Tween* t;
    if (!freeTweens_.empty()) {
        t = freeTweens_.back();
        freeTweens_.pop_back();
    } else {
        tweens_.push_back(std::unique_ptr<Tween>(new Tween()));
        t = tweens_.back().get();
    }
    t->runner_ = this;
    t->inUse_ = true;
    t->ease_ = Tweens::defaultEase;
    active_.push_back(t);
    return t;
}

Sequence* TweenRunner::MakeSequence() {
    Sequence* s;
    if (!freeSequences_.empty()) {
        s = freeSequences_.back();
        freeSequences_.pop_back();
    } else {
        sequences_.push_back(std::unique_ptr<Sequence>(new Sequence()));
        s = sequences_.back().get();
    }
    s->runner_ = this;
    s->inUse_ = true;
    s->ease_ = Ease::Linear;
    active_.push_back(s);
    return s;
}

TweenPath* TweenRunner::BorrowPath() {
    if (freePaths_.empty()) {
        paths_.push_back(std::make_unique<TweenPath>());
        return paths_.back().get();
    }
    TweenPath* p = freePaths_.back();
    freePaths_.pop_back();
    return p;
}

void TweenRunner::Release(Tween* tween) {
    if (tween->path_) {
        tween->path_->Clear();
        freePaths_.push_back(tween->path_);
    }
    if (tween->isSequence_) {
        auto* s = static_cast<Sequence*>(tween);
        for (Sequence::Member& m : s->members_)
            if (m.tween) Release(m.tween);
    }
    tween->Reset();
    tween->inUse_ = false;
    ++tween->generation_;
    if (tween->isSequence_)
        freeSequences_.push_back(static_cast<Sequence*>(tween));
    else
        freeTweens_.push_back(tween);
}

// ---- the frame ----

void TweenRunner::OnInput(Scene&) {
    frameOpen_ = true;
}

void TweenRunner::OnEndFrame(Scene&) {
    frameOpen_ = false;
}

std::int64_t TweenRunner::nextFrame() const {
    return Time::frameCount() + (frameOpen_ ? 1 : 0);
}

void TweenRunner::OnAfterUpdate(Scene&) {
    Step(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenRunner::Step(float scaled, float unscaled) {
    // Tweens made while this runs (in a callback) begin in the next frame.
    const std::size_t count = active_.size();
    finished_ = unscaledSeen_ = false;
    RunTweens(count, false, scaled);
    if (unscaledSeen_) RunTweens(count, true, unscaled);
    delayed_.Run();
    if (finished_) Compact();
}

namespace {
// Frame times summed in double count a time as reached within this much (as Tween.cpp does).
constexpr double kReachSlack = 1e-5;

float Mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
} // namespace

// The short path of a plain tween in the middle of its passes: the same steps as Advance and
// GotoLocal, without the checks that only matter at its start or end.
bool TweenRunner::StepPlain(Tween& t, double dt) {
    const double elapsed = t.elapsed_ + dt;
    const double full =
        t.loops_ < 0 ? std::numeric_limits<double>::infinity() : t.delay_ + t.duration_ * t.loops_;
    if (elapsed >= full - kReachSlack) return false;
    const double local = std::max(0.0, elapsed - t.delay_);
    const double passStart = static_cast<double>(t.lastPass_) * t.duration_;
    if (local < passStart || local >= passStart + t.duration_) return false;
    t.elapsed_ = elapsed;
    float fraction = static_cast<float>(local - passStart) * t.invDuration_;
    if (t.loopType_ == LoopType::Yoyo && t.lastPass_ % 2 == 1) fraction = 1.0f - fraction;
    const float value = Mix(t.fromFloat_, t.toFloat_, EaseAt(t.ease_, fraction));
    if (!Call(t.owner_, "Tween", [&] { t.setFloat_(value); })) t.killed_ = true;
    if (t.killed_) finished_ = true;
    return true;
}

void TweenRunner::RunTweens(std::size_t count, bool unscaled, float dt) {
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = active_[i];
        // A plain tween never joins a sequence once begun, so its parent need not be looked at.
        if (t->plain_ && t->inUse_ && !t->killed_ && !t->complete_ && t->unscaled_ == unscaled &&
            StepPlain(*t, dt))
            continue;
        if (t->parent_ || !t->IsActive()) {
            finished_ = true; // joined a sequence, or ended since the last frame
            continue;
        }
        if (t->unscaled_ != unscaled) {
            unscaledSeen_ = true;
            continue;
        }
        if (!t->TargetsAlive())
            t->killed_ = true; // its target went away: stop without calling back
        else
            t->Advance(dt);
        if (!t->IsActive()) finished_ = true;
    }
}

void TweenRunner::Compact() {
    std::size_t kept = 0;
    for (Tween* t : active_) {
        if (t->parent_) continue; // now played by its sequence
        if (t->IsActive())
            active_[kept++] = t;
        else
            Release(t);
    }
    active_.resize(kept);
}

int TweenRunner::playingCount() const {
    int n = 0;
    for (const Tween* t : active_)
        if (!t->parent_ && t->IsActive()) ++n;
    return n;
}

int TweenRunner::KillTweensOf(const Object& target, bool complete) {
    int n = 0;
    // By index: completing a tween may make new ones.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i];
        if (t->parent_ || !t->IsActive()) continue;
        const Object* driven =
            t->node_.get() ? static_cast<const Object*>(t->node_.get()) : t->component_.get();
        if (driven != &target && !t->link_.Refers(target)) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

void TweenRunner::ReportUnowned(const char* hook, const char* what) {
    Log::Error(std::string("tween ") + hook + " threw: " + what);
}

} // namespace engine
