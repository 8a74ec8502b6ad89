/*
 * Plays tweens and callbacks placed on one time line, forwards or backwards and over several
 * passes. Members enter through Place, which keeps them sorted by start and stretches duration_.
 * GotoLocal turns a time into a pass and a position, plays out the passes before it, then has
 * PlayForward or PlayBackward move the members, with done marking those finished in this pass.
 * Callbacks may kill the root midway, so Stopped is asked after them and playback unwinds.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenRunner.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kTimeSlack = 1e-5;
} // namespace

// ---- building ----

Sequence* Sequence::Append(Tween* tween) {
    if (!tween) return this;
    // Saved before Place moves duration_, so Join can line up with this tween: after appending 2 s
    // and then 1 s, a joined tween starts at 2.
    lastAppended_ = duration_;
    Place(duration_, tween, nullptr);
    return this;
}

Sequence* Sequence::Join(Tween* tween) {
    if (tween) Place(lastAppended_, tween, nullptr);
    return this;
}

Sequence* Sequence::Insert(float time, Tween* tween) {
    if (tween) Place(std::max(0.0f, time), tween, nullptr);
    return this;
}

Sequence* Sequence::AppendInterval(float seconds) {
    // A Join after an interval starts where the interval starts, not where it ends.
    lastAppended_ = duration_;
    duration_ += std::max(0.0f, seconds);
    return this;
}

Sequence* Sequence::AppendCallback(TweenCallback callback) {
    lastAppended_ = duration_;
    Place(duration_, nullptr, std::move(callback));
    return this;
}

Sequence* Sequence::InsertCallback(float time, TweenCallback callback) {
    Place(std::max(0.0f, time), nullptr, std::move(callback));
    return this;
}

void Sequence::Place(double start, Tween* tween, TweenCallback callback) {
    // A sequence that has begun keeps its time line: members run while it plays.
    if (begun_) return;
    double end = start;
    if (tween) {
        // A tween that is this sequence, has a parent, has begun or is inactive is left out and
        // the time line stays as it was.
        if (tween == this || tween->parent_ || tween->begun_ || !tween->IsActive()) return;
        tween->parent_ = this;
        // An endless member would make the sequence's length infinite, so it plays one pass.
        if (tween->loops_ < 0) tween->loops_ = 1;
        // Counts delay and loops: 1 s played twice after a 0.5 s delay takes 2.5 s.
        end += tween->FullDuration();
    }
    duration_ = std::max(duration_, end);
    // upper_bound places a new member after those with the same start, so ties run in the order
    // they were added.
    const auto at = std::upper_bound(members_.begin(), members_.end(), start,
                                     [](double s, const Member& m) { return s < m.start; });
    members_.insert(at, Member{start, tween, std::move(callback), false});
}

void Sequence::Reset() {
    Tween::Reset();
    members_.clear();
    lastAppended_ = 0.0;
    pass_ = 0;
}

// Looks at the sequence's own link only; members are checked as they are played or rewound.
bool Sequence::TargetsAlive() const {
    return link_.alive();
}

bool Sequence::Stopped() const {
    return const_cast<Sequence*>(this)->Root()->killed_;
}

// ---- playing ----

void Sequence::GotoLocal(double local) {
    if (!begun_ && local < delay_ - kTimeSlack) return;
    begun_ = true;
    const PassPoint at = Split(std::max(0.0, local - delay_));
    // Each pass is played to its far end before the next begins, so its remaining members finish.
    // From pass 0 to pass 5, pass 0 is played out, 1 to 3 are skipped, 4 is played and 5 is
    // entered.
    while (pass_ < at.pass) {
        const bool forward = !(loopType_ == LoopType::Yoyo && pass_ % 2 == 1);
        Play(forward ? duration_ : 0.0, forward);
        if (Stopped()) return;
        // A frame far longer than the sequence skips the passes in between.
        pass_ = at.pass - pass_ > 2 ? at.pass - 1 : pass_ + 1;
        StartPass(pass_);
        if (Stopped()) return;
    }
    const bool forward = !(loopType_ == LoopType::Yoyo && pass_ % 2 == 1);
    // A backward pass counts down: 1 s into a 3 s pass is position 2.
    Play(forward ? at.position : duration_ - at.position, forward);
}

void Sequence::StartPass(long long) {
    if (loopType_ == LoopType::Restart) {
        RewindMembers();
        return;
    }
    // Members stay where the last pass left them and only become playable again, so a yoyo can run
    // back from there.
    for (Member& m : members_) m.done = false;
}

void Sequence::Rewind() {
    pass_ = 0;
    RewindMembers();
}

void Sequence::RewindMembers() {
    // A member whose target went away stops the whole sequence, before anything moves.
    for (const Member& m : members_)
        if (m.tween && !m.tween->TargetsAlive()) {
            Root()->killed_ = true;
            return;
        }
    // Latest first, so where members share a value the earliest one's starting state wins.
    for (std::size_t i = members_.size(); i-- > 0;) {
        members_[i].done = false;
        if (members_[i].tween) members_[i].tween->Rewind();
    }
}

void Sequence::Play(double position, bool forward) {
    if (forward)
        PlayForward(position);
    else
        PlayBackward(position);
}

void Sequence::PlayForward(double position) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        if (m.done) continue;
        // Members are sorted by start, so the later ones have not been reached either.
        if (position + kTimeSlack < m.start) break;
        if (!m.tween) {
            m.done = true;
            runner().Call(CallbackOwner(), "InsertCallback", [&m] { m.callback(); });
            if (Stopped()) return;
            continue;
        }
        const double local = position - m.start;
        const double full = m.tween->FullDuration();
        // A member that has reached its end is sent to exactly its full length, so it lands on its
        // final state.
        const bool ends = local >= full - kTimeSlack;
        if (!PlayMember(m, ends ? full : local, ends)) return;
    }
}

void Sequence::PlayBackward(double position) {
    // Backwards, members return to their starting states; callbacks run only forwards.
    for (std::size_t i = members_.size(); i-- > 0;) {
        Member& m = members_[i];
        if (m.done) continue;
        const double full = m.tween ? m.tween->FullDuration() : 0.0;
        // Going back, a member is not touched until its end is reached: one that spans 1 to 3 is
        // skipped at position 4 and played at local 1.5 at position 2.5.
        if (position - kTimeSlack > m.start + full) continue;
        const double local = position - m.start;
        const bool atStart = local <= kTimeSlack;
        if (!m.tween) {
            m.done = atStart;
            continue;
        }
        // Passing false keeps Finish, and so OnComplete, from running on the way back.
        if (!PlayMember(m, atStart ? 0.0 : local, false)) return;
        m.done = atStart;
    }
}

bool Sequence::PlayMember(Member& m, double local, bool reachesEnd) {
    Tween* t = m.tween;
    if (!t->TargetsAlive()) {
        // A member whose target went away stops the whole sequence, silently.
        Root()->killed_ = true;
        return false;
    }
    t->GotoLocal(local);
    if (Stopped()) return false;
    if (!reachesEnd) return true;
    m.done = true;
    t->Finish();
    return !Stopped();
}

} // namespace engine
