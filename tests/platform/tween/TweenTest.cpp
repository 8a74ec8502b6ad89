/*
 * Plays single tweens on nodes and plain floats and checks their values, callbacks and handles
 * from creation to end. Each test makes its tweens first and then steps the scene, because a tween
 * reads its start value when it begins to play, not when it is made. The numbers follow from the
 * fixture's Linear ease and frames of 0.1 s: a 1 s tween from 0 to 10 gains 1 a frame. Table tests
 * share one scene between their cases, so each case clears away its nodes and any endless tween
 * before the next.
 */
#include "TweenFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <functional>
#include <stdexcept>
#include <string>

using engine::Node;
using engine::Quaternion;
using engine::RotateMode;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Destroys its victim in Update: the tween phase of that frame sees the destroy pending.
class Destroyer : public engine::Component {
    ENGINE_COMPONENT(Destroyer)
public:
    // Set after the component is added and before the next Update, which uses it.
    engine::Ref<engine::Node> victim;
    void Update() override { scene().Destroy(victim.get()); }
};

} // namespace

using NodeTween = TweenFixture;

// The node under test sits at local (1, 2, 3) under a parent at (10, 0, 0), so world and local
// readings differ.
TEST_F(NodeTween, EachNodeTweenPassesHalfwayAndEndsOnItsTarget) {
    struct Case {
        const char* name;
        // `make` starts the tween and `read` picks the space in which its values are compared. The
        // node's world position is (11, 2, 3), so MoveX to 31 is halfway at 21, while LocalMoveX
        // to 3 starts from the local 1 and is halfway at 2.
        std::function<Tween*(Node&)> make;
        std::function<Vector3(const Node&)> read;
        Vector3 half, end;
    };
    auto world = [](const Node& n) { return n.position(); };
    auto local = [](const Node& n) { return n.localPosition(); };
    auto scale = [](const Node& n) { return n.localScale(); };
    const Case cases[] = {
        {"Move",
         [](Node& n) {
             return Tweens::Move(n, {21, 4, 7}, 1);
         },
         world,
         {16, 3, 5},
         {21, 4, 7}},
        {"LocalMove",
         [](Node& n) {
             return Tweens::LocalMove(n, {5, 6, 7}, 1);
         },
         local,
         {3, 4, 5},
         {5, 6, 7}},
        {"MoveX", [](Node& n) { return Tweens::MoveX(n, 31, 1); }, world, {21, 2, 3}, {31, 2, 3}},
        {"MoveY", [](Node& n) { return Tweens::MoveY(n, -12, 1); }, world, {11, -5, 3}, {11, -12, 3}},
        {"MoveZ", [](Node& n) { return Tweens::MoveZ(n, -26, 1); }, world, {11, 2, -11.5f}, {11, 2, -26}},
        {"LocalMoveX", [](Node& n) { return Tweens::LocalMoveX(n, 3, 1); }, local, {2, 2, 3}, {3, 2, 3}},
        {"LocalMoveY",
         [](Node& n) { return Tweens::LocalMoveY(n, -1800, 1); },
         local,
         {1, -899, 3},
         {1, -1800, 3}},
        {"LocalMoveZ", [](Node& n) { return Tweens::LocalMoveZ(n, 5, 1); }, local, {1, 2, 4}, {1, 2, 5}},
        {"Scale uniform",
         [](Node& n) { return Tweens::Scale(n, 0.5f, 1); },
         scale,
         {0.75f, 0.75f, 0.75f},
         {0.5f, 0.5f, 0.5f}},
        {"Scale",
         [](Node& n) {
             return Tweens::Scale(n, {3, 5, 7}, 1);
         },
         scale,
         {2, 3, 4},
         {3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = MakeNode("parent");
        parent->setPosition({10, 0, 0});
        Node* node = MakeNode("node", parent);
        node->setLocalPosition({1, 2, 3});
        int completions = 0;
        c.make(*node)->OnComplete([&] { ++completions; });
        Frames(5);
        ExpectNear(c.read(*node), c.half);
        Frames(5);
        ExpectNear(c.read(*node), c.end);
        EXPECT_EQ(completions, 1);
        // Frames past the end catch a finished tween that is still played and would complete
        // again.
        Frames(3);
        EXPECT_EQ(completions, 1);
        scene.DestroyImmediate(parent);
    }
}

TEST_F(NodeTween, AHeightTweenLeavesTheOtherCoordinatesToOthers) {
    Node* node = MakeNode("panel");
    Tweens::LocalMoveY(*node, 10, 1);
    for (int i = 0; i < 10; ++i) {
        // Something else moves the node sideways before each tween phase. A tween writing the
        // whole vector from its start value would wipe these moves out; writing only y lets both
        // add up to (10, 10, -10).
        node->setLocalPosition(node->localPosition() + Vector3{1, 0, -1});
        Frames(1);
    }
    ExpectNear(node->localPosition(), {10, 10, -10});
}

TEST_F(NodeTween, StartsFromTheValueItFindsWhenItBeginsPlaying) {
    Node* now = MakeNode("now");
    Node* delayed = MakeNode("delayed");
    Tweens::MoveX(*now, 10, 1);
    Tweens::MoveX(*delayed, 10, 1)->SetDelay(0.5f);
    // Moved after the tweens were made, before they begin.
    now->setPosition({5, 0, 0});
    // The undelayed tween starts from 5 and after 0.5 s is halfway to 10, at 7.5. The delayed one
    // is still waiting at 0.3 s, so its node can be moved to 8 and the tween will start from
    // there.
    Frames(3);
    delayed->setPosition({8, 0, 0});
    Frames(2); // the delay is over: the tween begins from 8
    EXPECT_NEAR(now->position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(delayed->position().x, 8.0f, 1e-4f);
    // Half of the delayed tween's 1 s: from 8 towards 10 gives 9. The delay comes on top of the
    // duration and does not shorten it.
    Frames(5);
    EXPECT_NEAR(delayed->position().x, 9.0f, 1e-4f);
}

TEST_F(NodeTween, PlaysAfterEveryUpdateAndBeforeEveryLateUpdate) {
    Node* node = MakeNode("node");
    auto* probe = node->AddComponent<HeightProbe>();
    Tweens::MoveY(*node, 10, 1);
    Frames(2);
    ASSERT_EQ(probe->inUpdate.size(), 2u);
    // In the first frame Update still sees 0 and LateUpdate already sees 1. The second Update then
    // reads the 1 left by the frame before, so the tween moved once, between the two hooks.
    EXPECT_FLOAT_EQ(probe->inUpdate[0], 0.0f);
    EXPECT_FLOAT_EQ(probe->inLateUpdate[0], 1.0f);
    EXPECT_FLOAT_EQ(probe->inUpdate[1], 1.0f);
    EXPECT_FLOAT_EQ(probe->inLateUpdate[1], 2.0f);
}

TEST_F(NodeTween, UnscaledTweensAdvanceWhileTheTimeScaleIsZero) {
    Node* scaled = MakeNode("scaled");
    Node* unscaled = MakeNode("unscaled");
    Tweens::MoveX(*scaled, 10, 1);
    Tweens::MoveX(*unscaled, 10, 1)->SetUnscaledTime();
    engine::Time::setTimeScale(0.0f);
    // At time scale 0 the scaled tween gets no time, while the unscaled one takes the full 0.4 s.
    Frames(4);
    EXPECT_EQ(scaled->position().x, 0.0f);
    EXPECT_NEAR(unscaled->position().x, 4.0f, 1e-4f);
    engine::Time::setTimeScale(2.0f);
    // At double speed two frames give the scaled tween 0.4 s and the unscaled one 0.2 s more, 0.6
    // s in all.
    Frames(2);
    EXPECT_NEAR(scaled->position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(unscaled->position().x, 6.0f, 1e-4f);
}

TEST_F(NodeTween, KeepsPlayingOnAnInactiveNode) {
    Node* parent = MakeNode("parent");
    Node* node = MakeNode("node", parent);
    bool done = false;
    Tweens::LocalMoveX(*node, 10, 1)->OnComplete([&] { done = true; });
    // Switching off the parent makes the node inactive in the scene without touching its own flag;
    // the tween has to go on and complete all the same.
    parent->SetActive(false);
    Frames(10);
    EXPECT_FLOAT_EQ(node->localPosition().x, 10.0f);
    EXPECT_TRUE(done);
}

TEST_F(NodeTween, ATweenWhoseTargetIsDestroyedStopsWithoutCallingBack) {
    struct Case {
        const char* name;
        bool destroyLink; // the linked component rather than the moved node
        int framesBefore; // frames played before the destroy
        bool pendingOnly; // destroyed in the frame the tween would end: the destroy is still pending
    };
    // The third case plays nine of the ten frames, so the tween would end in the very frame in
    // which its node is destroyed. The second destroys the node before the tween has read a start
    // value.
    const Case cases[] = {
        {"target destroyed midway", false, 4, false},
        {"target destroyed before it began", false, 0, false},
        {"destroy pending in the last frame", false, 9, true},
        {"linked component destroyed", true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("node");
        Node* ownerNode = MakeNode("owner");
        auto* owner = ownerNode->AddComponent<Owner>();
        bool called = false;
        engine::TweenHandle h =
            Tweens::MoveX(*node, 10, 1)->OnComplete([&] { called = true; })->SetLink(owner);
        Frames(c.framesBefore);
        if (c.pendingOnly) {
            // Added after nine frames, its Update first runs in the tenth, ahead of the tween
            // phase. The tween must notice the pending destroy and neither finish nor call back.
            ownerNode->AddComponent<Destroyer>()->victim = node;
        } else if (c.destroyLink) {
            scene.Destroy(owner);
        } else {
            scene.Destroy(node);
        }
        // More than the tween's full second, so a completion that was merely late would be caught.
        Frames(12);
        EXPECT_FALSE(called);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(runner().playingCount(), 0);
        scene.DestroyImmediate(ownerNode);
        // In the other cases the node is already gone; only the link case leaves it behind.
        if (c.destroyLink) scene.DestroyImmediate(node);
    }
}

TEST_F(NodeTween, ShortestWayRotationFrom350To10GoesThrough0) {
    struct Case {
        const char* name;
        RotateMode mode;
        bool local;
        float halfwayYaw; // the yaw the node faces halfway
    };
    // From 350 to 10 the short way is 20 degrees, with yaw 0 in the middle. Taken as plain numbers
    // it is 340 degrees downwards, with 180 in the middle.
    const Case cases[] = {
        {"shortest, world", RotateMode::Shortest, false, 0.0f},
        {"shortest, local", RotateMode::Shortest, true, 0.0f},
        {"Euler angles as written", RotateMode::Euler, false, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = MakeNode("parent");
        Node* node = MakeNode("node", parent);
        node->setLocalEulerAngles({0, 350, 0});
        if (c.local)
            Tweens::LocalRotate(*node, {0, 10, 0}, 1, c.mode);
        else
            Tweens::Rotate(*node, {0, 10, 0}, 1, c.mode);
        float widest = 0.0f; // furthest the node turned away from yaw 0
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            // Angle gives the size of the turn without its direction, so yaw 350 and yaw 10 both
            // count as 10 away. This is why the short way must stay within 10 in the check below.
            const float away = Quaternion::Angle(node->rotation(), Quaternion::identity());
            widest = std::max(widest, away);
            // The fifth of ten frames, halfway through the tween.
            if (i == 4) {
                EXPECT_NEAR(Quaternion::Angle(node->rotation(), engine::Euler(0, c.halfwayYaw, 0)), 0, 0.01f);
            }
        }
        if (c.mode == RotateMode::Shortest) {
            EXPECT_LE(widest, 10.01f);
        }
        // Both modes have to end on the same rotation, whichever way they went.
        EXPECT_TRUE(node->rotation() == engine::Euler(0, 10, 0));
        scene.DestroyImmediate(parent);
    }
}

TEST_F(NodeTween, LoopsReplayTheirPasses) {
    struct Case {
        const char* name;
        int loops;
        engine::LoopType type;
        float seconds;
        float x;
        bool complete;
    };
    using engine::LoopType;
    // A pass lasts 1 s. At 1.2 s a restart is 0.2 s into its second pass, at 2, while a yoyo is
    // 0.2 s into its way back, at 8. An even number of yoyo passes ends at the start, so
    // completing leaves x at 0 and not at the target.
    const Case cases[] = {
        {"endless restart, first pass", -1, LoopType::Restart, 0.9f, 9, false},
        {"endless restart jumps back to its start", -1, LoopType::Restart, 1.2f, 2, false},
        {"endless restart, many passes on", -1, LoopType::Restart, 7.3f, 3, false},
        {"three restarts end on the target", 3, LoopType::Restart, 3.2f, 10, true},
        {"yoyo comes back", -1, LoopType::Yoyo, 1.2f, 8, false},
        {"two yoyo passes end at the start", 2, LoopType::Yoyo, 2.1f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("node");
        int completions = 0;
        engine::TweenHandle h =
            Tweens::MoveX(*node, 10, 1)->SetLoops(c.loops, c.type)->OnComplete([&] { ++completions; });
        // Adding 0.5 rounds to the nearest frame; a plain cast could lose a frame when the product
        // falls just short of a whole number.
        Frames(static_cast<int>(c.seconds * 10 + 0.5f));
        EXPECT_NEAR(node->position().x, c.x, 1e-3f);
        EXPECT_EQ(completions, c.complete ? 1 : 0);
        EXPECT_EQ(h.IsActive(), !c.complete);
        // The endless cases are still playing and have to be stopped before their node goes.
        h.Kill();
        scene.DestroyImmediate(node);
    }
}

TEST_F(NodeTween, KillStopsWhereItIsOrCompletes) {
    struct Case {
        const char* name;
        int loops;
        int frames; // of 0.1 s before the kill
        bool complete;
        float x;
        int completions;
    };
    // An endless loop has no last pass to play to, so completing it at 1.3 s finishes the pass
    // under way, puts x on 10 and calls OnComplete once.
    const Case cases[] = {
        {"kill", 1, 3, false, 3, 0},
        {"kill completing", 1, 3, true, 10, 1},
        {"kill completing an endless loop ends its pass", -1, 13, true, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("node");
        int completions = 0;
        engine::TweenHandle h =
            Tweens::MoveX(*node, 10, 1)->SetLoops(c.loops)->OnComplete([&] { ++completions; });
        Frames(c.frames);
        h.Kill(c.complete);
        // Time enough for a tween that survived the kill to move on from the expected x.
        Frames(10);
        EXPECT_NEAR(node->position().x, c.x, 1e-4f);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(h.IsActive());
        h.Kill(true); // a second kill does nothing
        EXPECT_EQ(completions, c.completions);
        scene.DestroyImmediate(node);
    }
}

TEST_F(NodeTween, AHandleKeptPastItsTweenCannotReachTheNextUserOfItsSlot) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b");
    engine::TweenHandle old = Tweens::MoveX(*a, 10, 0.2f);
    // The tween ends after two frames; the third gives the runner time to take its slot back.
    Frames(3);
    EXPECT_FALSE(old.IsActive());
    const std::size_t pooled = runner().pooledCount();
    engine::TweenHandle next = Tweens::MoveX(*b, 10, 1);
    EXPECT_EQ(runner().pooledCount(), pooled); // the finished tween's slot was reused
    // Were the old handle to reach the slot's new tween, completing it would put b on 10 at once.
    // It must find nothing instead, so b stands at 5 after half of its own tween.
    old.Kill(true);
    EXPECT_EQ(old.get(), nullptr);
    Frames(5);
    EXPECT_TRUE(next.IsActive());
    EXPECT_NEAR(b->position().x, 5.0f, 1e-4f);
}

TEST_F(NodeTween, KillByTargetStopsEveryTweenOfThatNode) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b");
    Tweens::MoveX(*a, 10, 1);
    Tweens::Scale(*a, 2.0f, 1);
    Tweens::MoveX(*b, 10, 1);
    Frames(2);
    // Returns how many tweens were stopped: the move and the scale of a, but not b's move.
    // Afterwards a stays at the 2 it reached in two frames, while b goes on to 4.
    EXPECT_EQ(Tweens::Kill(*a), 2);
    Frames(2);
    EXPECT_NEAR(a->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b->position().x, 4.0f, 1e-4f);
}

TEST_F(NodeTween, AnyFloatThroughAGetterAndASetter) {
    float value = 4.0f;
    // The getter supplies the start value and the setter receives each new one. Both refer to the
    // local `value`, which therefore has to live as long as the tween plays.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 8.0f, 1);
    Frames(5);
    EXPECT_NEAR(value, 6.0f, 1e-4f);
    Frames(5);
    // The end is compared exactly: the last call of the setter passes the target itself.
    EXPECT_EQ(value, 8.0f);
}

// A float tween nothing can take away plays on the runner's short path; one linked to a node takes
// the full path. Both must trace the same values through delays, passes, yoyos and their end.
TEST_F(NodeTween, PlainFloatTweensPlayLikeLinkedOnes) {
    struct Case {
        engine::Ease ease;
        int loops;
        engine::LoopType type;
        float delay;
    };
    // The mix covers a delay, odd and even numbers of passes, an endless loop, and OutBack, which
    // leaves the range between the two ends.
    const Case cases[] = {
        {engine::Ease::Linear, 1, engine::LoopType::Restart, 0.0f},
        {engine::Ease::OutQuad, 3, engine::LoopType::Restart, 0.25f},
        {engine::Ease::InOutQuad, 4, engine::LoopType::Yoyo, 0.0f},
        {engine::Ease::OutBack, -1, engine::LoopType::Yoyo, 0.1f},
        {engine::Ease::InOutSine, 2, engine::LoopType::Restart, 0.0f},
    };
    Node* anchor = MakeNode("anchor");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        float plain = 2.0f, linked = 2.0f;
        int plainDone = 0, linkedDone = 0;
        // No target and no link, so this handle is the one way to stop it later.
        engine::TweenHandle first =
            Tweens::To([&] { return plain; }, [&](float v) { plain = v; }, -3.0f, 0.7f)
                ->SetEase(c.ease)
                ->SetLoops(c.loops, c.type)
                ->SetDelay(c.delay)
                ->OnComplete([&] { ++plainDone; });
        Tweens::To([&] { return linked; }, [&](float v) { linked = v; }, -3.0f, 0.7f)
            ->SetEase(c.ease)
            ->SetLoops(c.loops, c.type)
            ->SetDelay(c.delay)
            ->SetLink(anchor)
            ->OnComplete([&] { ++linkedDone; });
        // 200 frames are about 3.3 s. The longest finite case lasts 4 * 0.7 = 2.8 s, so those play
        // through their end, and the done counts are compared frame by frame.
        for (int frame = 0; frame < 200; ++frame) {
            Frames(1, 1.0f / 60.0f);
            ASSERT_NEAR(plain, linked, 1e-5f) << "frame " << frame;
            ASSERT_EQ(plainDone, linkedDone) << "frame " << frame;
        }
        // The setters write to floats that live in this loop body, so the endless case has to be
        // stopped here. The plain tween is reached by its handle, the linked one through its
        // anchor.
        first.Kill();
        Tweens::Kill(*anchor);
    }
}

TEST_F(NodeTween, ACallbackThatThrowsIsReportedAndPlayGoesOn) {
    // The fixture turns rethrowing on, which would let the exception out of RunFrame and end the
    // test.
    scene.rethrowExceptions = false;
    engine::LogCapture log;
    Node* node = MakeNode("node");
    auto* owner = node->AddComponent<Owner>();
    Tweens::MoveX(*node, 1, 0.1f)->OnComplete([] { throw std::runtime_error("unowned boom"); });
    Tweens::MoveY(*node, 1, 0.1f)->SetLink(owner)->OnComplete([] { throw std::runtime_error("owned boom"); });
    bool later = false;
    // Completes a frame after the two that throw, so it shows that the runner went on with the
    // remaining tweens.
    Tweens::MoveZ(*node, 1, 0.2f)->OnComplete([&] { later = true; });
    Frames(3);
    EXPECT_TRUE(log.Contains("unowned boom"));
    EXPECT_TRUE(log.Contains("owned boom"));
    EXPECT_EQ(scene.exceptionCount(), 1); // the owned one went through the scene's hook policy
    EXPECT_TRUE(later);
}

// A callback that starts the same work again (a zero-length tween, a call after 0 seconds) gets one
// run per frame, never a runaway loop inside one frame.
TEST_F(NodeTween, WorkMadeInACallbackWaitsForTheNextFrame) {
    struct Chain {
        int runs = 0;
        engine::Node* node = nullptr;
        void Tween() {
            // With a duration of 0 the tween completes in the first frame that plays it, and its
            // callback at once makes the next one. If new work were played in the same phase, this
            // would go on without end.
            Tweens::MoveX(*node, 1, 0)->OnComplete([this] {
                ++runs;
                Tween();
            });
        }
        void Call() {
            engine::DelayedCalls::After(0, [this] {
                ++runs;
                Call();
            });
        }
    };
    // The callbacks hold `this`, so both objects have to stay where they are while frames run.
    Chain tweens, calls;
    tweens.node = MakeNode("node");
    tweens.Tween();
    calls.Call();
    Frames(5);
    // One run in each of the five frames: fewer would mean a frame was skipped, more that new work
    // ran in the frame that made it.
    EXPECT_EQ(tweens.runs, 5);
    EXPECT_EQ(calls.runs, 5);
}
