#include "TweenFixture.h"

#include <vector>

using engine::DelayedCall;
using engine::DelayedCalls;
using engine::Time;
using engine::Wait;

namespace {

// Shakes its node on a routine; Begin restarts the shake, as the crush effect does.
class Shaker : public engine::Component {
    ENGINE_COMPONENT(Shaker)
public:
    float duration = 0.5f;
    float pause = 0.0f;
    std::vector<float> stepTimes;
    int finished = 0;

    void Begin() {
        DelayedCalls::CancelAll(*this);
        timer_ = 0.0f;
        DelayedCalls::StartRoutine(*this, [this]() -> Wait {
            if (timer_ >= duration) {
                ++finished;
                return Wait::Done();
            }
            timer_ += Time::deltaTime();
            stepTimes.push_back(Time::time());
            return pause > 0 ? Wait::Seconds(pause) : Wait::NextFrame();
        });
    }

private:
    float timer_ = 0.0f;
};

// Begins its shake from its own Update, at the frame it is told to.
class ShakeStarter : public engine::Component {
    ENGINE_COMPONENT(ShakeStarter)
public:
    std::int64_t atFrame = 0;
    void Update() override {
        if (Time::frameCount() == atFrame) GetComponent<Shaker>()->Begin();
    }
};

} // namespace

using DelayedCallTween = TweenFixture;

TEST_F(DelayedCallTween, RunsAfterItsSecondsOfScaledTime) {
    struct Case {
        const char* name;
        float timeScale;
        int firesInFrame; // -1: not within 30 frames
    };
    const Case cases[] = {{"normal time", 1.0f, 10}, {"double speed", 2.0f, 5}, {"paused", 0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene fresh; // time from zero
        fresh.rethrowExceptions = true;
        Time::setTimeScale(c.timeScale);
        int firedIn = -1;
        DelayedCalls::After(1.0f, [&] { firedIn = static_cast<int>(Time::frameCount()) + 1; });
        for (int i = 0; i < 30; ++i) fresh.RunFrame(0.1f);
        EXPECT_EQ(firedIn, c.firesInFrame);
    }
}

TEST_F(DelayedCallTween, CancelOneOrEveryCallOfAComponent) {
    auto* a = MakeNode("a")->AddComponent<Owner>();
    auto* b = MakeNode("b")->AddComponent<Owner>();
    std::vector<const char*> ran;
    DelayedCall first = DelayedCalls::After(*a, 0.2f, [&] { ran.push_back("a1"); });
    DelayedCalls::After(*a, 0.3f, [&] { ran.push_back("a2"); });
    DelayedCall other = DelayedCalls::After(*b, 0.2f, [&] { ran.push_back("b1"); });
    DelayedCall loose = DelayedCalls::After(0.2f, [&] { ran.push_back("loose"); });
    DelayedCalls::After(*b, 0.4f, [&] { ran.push_back("b2"); });
    loose.Cancel();
    EXPECT_EQ(DelayedCalls::CancelAll(*a), 2);
    EXPECT_FALSE(first.IsPending());
    EXPECT_TRUE(other.IsPending());
    Frames(5);
    EXPECT_EQ(ran, (std::vector<const char*>{"b1", "b2"}));
    EXPECT_FALSE(other.IsPending());
    other.Cancel(); // after it ran: harmless
}

TEST_F(DelayedCallTween, ACallOfADestroyedComponentIsDropped) {
    engine::Node* node = MakeNode("n");
    auto* owner = node->AddComponent<Owner>();
    bool ran = false;
    DelayedCall call = DelayedCalls::After(*owner, 0.3f, [&] { ran = true; });
    Frames(1);
    scene.Destroy(owner);
    Frames(5);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(call.IsPending());
}

TEST_F(DelayedCallTween, ARoutineStepsOncePerFrameOrAfterItsPause) {
    struct Case {
        const char* name;
        float pause;
        float duration;
        std::vector<float> steps; // scaled time of each step from the first, frames of 0.1 s
    };
    // The shake adds a frame's time per step whatever its pause, as the crush effect's does.
    const Case cases[] = {
        {"one frame between steps", 0.0f, 0.45f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}},
        {"a pause between steps", 0.25f, 0.25f, {0.0f, 0.3f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* node = MakeNode("car");
        auto* shaker = node->AddComponent<Shaker>();
        shaker->pause = c.pause;
        shaker->duration = c.duration;
        node->AddComponent<ShakeStarter>()->atFrame = Time::frameCount();
        Frames(10);
        ASSERT_EQ(shaker->stepTimes.size(), c.steps.size());
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_NEAR(shaker->stepTimes[i] - shaker->stepTimes[0], c.steps[i], 1e-4f) << i;
        EXPECT_EQ(shaker->finished, 1);
        scene.DestroyImmediate(node);
    }
}

TEST_F(DelayedCallTween, RestartingAShakeStopsTheOneInProgress) {
    engine::Node* node = MakeNode("car");
    auto* shaker = node->AddComponent<Shaker>();
    shaker->duration = 0.35f;
    shaker->Begin();
    Frames(2);
    shaker->Begin(); // the first shake stops where it is
    Frames(10);
    // Three steps of the first shake (one at once, one in each frame), then the four of the second.
    EXPECT_EQ(shaker->stepTimes.size(), 3u + 4u);
    EXPECT_EQ(shaker->finished, 1);
}
