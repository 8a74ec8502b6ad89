// A running game's tweens, once their pools are warm, allocate nothing: neither while they play nor
// when new ones are made.
#include "TweenFixture.h"

#include "platform/ui/Image.h"

#include "AllocationCounter.h"

#include <array>

using engine::Tweens;
using engine::Vector3;

namespace {

class Pooled : public TweenFixture {
protected:
    Pooled() {
        for (auto& n : nodes) n = MakeNode("car");
        owner = MakeNode("owner")->AddComponent<Owner>();
        image = MakeNode("label")->AddComponent<engine::Image>();
        for (std::size_t k = 0; k < 15; ++k) path[k] = Vector3{float(k), float(k % 3), 0};
    }

    // Everything the game starts in a busy moment, played until it has all ended.
    void PlayRound() {
        // Each node's sequence runs its path from 0.02 to 1.02 s, the move until 1.27 s, and then
        // the callback.
        for (engine::Node* n : nodes) {
            Tweens::Move(*n, {1, 2, 3}, 0.5f);
            Tweens::LocalRotate(*n, {0, 0, 0}, 0.3f, engine::RotateMode::Shortest);
            Tweens::Scale(*n, 0.5f, 0.4f)->SetUnscaledTime();
            engine::Sequence* s = Tweens::NewSequence();
            s->Insert(0.02f, Tweens::Path(*n, path, 1.0f));
            s->Insert(1.02f, Tweens::MoveY(*n, 1, 0.25f)->OnComplete([this, n] { n->SetActive(!flag); }));
            s->InsertCallback(1.27f, [this] { ++calls; });
            Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1, 0.5f);
            engine::DelayedCalls::After(*owner, 0.3f, [this] { ++calls; });
        }
        Tweens::Color(*image, engine::Color::black(), 0.5f);
        engine::DelayedCalls::StartRoutine(*owner, [this]() -> engine::Wait {
            // Ends on each tenth step. The counter is not reset, so the second round stops at 20
            // and takes as many steps as the first.
            return ++steps % 10 == 0 ? engine::Wait::Done() : engine::Wait::NextFrame();
        });
        // 40 frames of 0.05 s make 2 s, well past the last callback at 1.27 s.
        Frames(40, 0.05f);
    }

    std::array<engine::Node*, 50> nodes{};
    std::array<Vector3, 15> path{};
    Owner* owner = nullptr;
    engine::Image* image = nullptr;
    float value = 0;
    bool flag = false;
    int calls = 0;
    int steps = 0;
};

} // namespace

TEST_F(Pooled, OnceThePoolsAreWarmMakingAndPlayingTweensAllocatesNothing) {
    allocation_counter::Start();
    PlayRound();
    ASSERT_GT(allocation_counter::Stop(), 0) << "the first round fills the pools";
    // Everything must have ended before the second round, or it would find objects still in use
    // and have to make new ones.
    ASSERT_EQ(runner().playingCount(), 0);
    const std::size_t pooled = runner().pooledCount();
    allocation_counter::Start();
    PlayRound();
    EXPECT_EQ(allocation_counter::Stop(), 0);
    // The same pool size shows that the second round reused what the first left and gave it all
    // back.
    EXPECT_EQ(runner().pooledCount(), pooled);
    // Two rounds, each with two counted callbacks for each of 50 nodes: the one in the sequence
    // and the delayed one, 200 in all.
    EXPECT_EQ(calls, 2 * 2 * 50);
}
