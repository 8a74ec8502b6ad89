/*
 * Builds sequences out of tweens, callbacks, pauses and other sequences, then steps the scene and
 * checks when each part runs and where the nodes stand. Most expectations come from a time line
 * worked out by hand: a member's place in the sequence plus its own length gives the moment it
 * ends. The callbacks record Time::time() in the order they run, so both order and timing are
 * tested. Positions assume the fixture's Linear ease and, unless a test passes its own step,
 * frames of 0.1 s.
 */
#include "TweenFixture.h"

#include <string>
#include <utility>
#include <vector>

using engine::Node;
using engine::Sequence;
using engine::Time;
using engine::Tweens;
using engine::Vector3;

using SequenceTween = TweenFixture;

namespace {

std::vector<Vector3> Straight(Vector3 from, Vector3 to, int count) {
    std::vector<Vector3> points;
    // Starts at k = 1 because a path begins at the node's own position; the last point has a
    // factor of exactly 1.
    for (int k = 1; k <= count; ++k) points.push_back(Vector3::LerpUnclamped(from, to, float(k) / float(count)));
    return points;
}

} // namespace

// The recycler's flight of a taken car: path from 0.02 s, up to height 1 from 1.02 s (then the car
// is switched off), down to −1 from 1.27 s.
TEST_F(SequenceTween, InsertsAt002And102And127FireAtThoseTimes) {
    Node* car = MakeNode("car");
    car->setPosition({0, 0, 5});
    const Vector3 recycler{10, 3, 0};
    const std::vector<Vector3> path = Straight(car->position(), recycler, 15);
    std::vector<std::pair<std::string, float>> fired;
    // The returned callback takes `what` by value, as the parameter is gone by the time it runs,
    // and `fired` by reference, so `fired` has to outlive the frames played below.
    auto note = [&](const char* what) { return [&fired, what] { fired.emplace_back(what, Time::time()); }; };

    Sequence* s = Tweens::NewSequence();
    s->Insert(0.02f, Tweens::Path(*car, path, 1.0f));
    // Switching the car off at 1.27 s, just as the next member begins, shows that a sequence goes
    // on moving an inactive node.
    s->Insert(1.02f, Tweens::MoveY(*car, 1.0f, 0.25f)->OnComplete([&fired, car] {
        fired.emplace_back("up done", Time::time());
        car->SetActive(false);
    }));
    s->Insert(1.27f, Tweens::MoveY(*car, -1.0f, 0.25f));
    s->InsertCallback(0.02f, note("0.02"));
    s->InsertCallback(1.02f, note("1.02"));
    s->InsertCallback(1.27f, note("1.27"));
    s->OnComplete(note("done"));
    // The last member to end sets the length: 1.27 + 0.25 = 1.52.
    EXPECT_FLOAT_EQ(s->Duration(), 1.52f);

    std::vector<Vector3> at{car->position()}; // at[k]: after k frames of 0.01 s
    for (int frame = 0; frame < 160; ++frame) {
        Frames(1, 0.01f);
        at.push_back(car->position());
        // The counter starts at 0, so after frame 125 there have been 126 steps of 0.01 s, which
        // is 1.26 s.
        if (frame == 125) {
            EXPECT_TRUE(car->activeSelf()); // 1.26 s
        }
        if (frame == 126) {
            EXPECT_FALSE(car->activeSelf()); // 1.27 s
        }
    }
    // In order of time, not of insertion: the callbacks were added after all three tweens. At 1.27
    // s the member that ends there reports before the callback placed there, and the sequence's
    // own completion comes last.
    const std::vector<std::pair<std::string, float>> expected{
        {"0.02", 0.02f}, {"1.02", 1.02f}, {"up done", 1.27f}, {"1.27", 1.27f}, {"done", 1.52f}};
    ASSERT_EQ(fired.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i].first);
        EXPECT_NEAR(fired[i].second, expected[i].second, 1e-4f) << fired[i].first;
    }
    EXPECT_TRUE(at[1] == Vector3(0, 0, 5));  // still waiting at 0.01 s
    EXPECT_FALSE(at[3] == Vector3(0, 0, 5)); // on its way at 0.03 s
    EXPECT_TRUE(at[102] == recycler);        // at the recycler at 1.02 s
    EXPECT_NEAR(at[127].y, 1.0f, 1e-5f);     // up at 1.27 s
    EXPECT_NEAR(at[152].y, -1.0f, 1e-5f);    // down at 1.52 s, on the car left inactive
    // Exact, because MoveY writes the height and leaves x where the path put it.
    EXPECT_EQ(at[152].x, recycler.x);
}

TEST_F(SequenceTween, AppendJoinAndIntervalsPlaceMembersAndTheLastEndIsTheDuration) {
    Node* n = MakeNode("n");
    std::vector<std::pair<std::string, float>> ended;
    auto note = [&](const char* what) { return [&ended, what] { ended.emplace_back(what, Time::time()); }; };
    Sequence* s = Tweens::NewSequence();
    // A runs from 0 to 1 and B joins it at 0. The pause lasts to 1.1, where C starts and D joins
    // it, ending at 1.3 and 1.6. The appended callback therefore waits for D, the later end, and
    // not for C, the member appended last. The insert at 0.3 does not move any of this.
    s->Append(Tweens::MoveX(*n, 1, 1.0f)->OnComplete(note("A")))
        ->Join(Tweens::MoveY(*n, 1, 0.5f)->OnComplete(note("B joins A")))
        ->AppendInterval(0.1f)
        ->Append(Tweens::MoveZ(*n, 1, 0.2f)->OnComplete(note("C after the pause")))
        ->Join(Tweens::Scale(*n, 2, 0.5f)->OnComplete(note("D joins C")))
        ->InsertCallback(0.3f, note("inserted"))
        ->AppendCallback(note("appended callback"))
        ->OnComplete(note("sequence"));
    EXPECT_NEAR(s->Duration(), 1.6f, 1e-6f);
    Frames(20);
    const std::vector<std::pair<std::string, float>> expected{
        {"inserted", 0.3f},  {"B joins A", 0.5f},         {"A", 1.0f},       {"C after the pause", 1.3f},
        {"D joins C", 1.6f}, {"appended callback", 1.6f}, {"sequence", 1.6f}};
    ASSERT_EQ(ended.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ended[i].first, expected[i].first);
        EXPECT_NEAR(ended[i].second, expected[i].second, 1e-4f) << ended[i].first;
    }
}

// A box that moves to a target, then rises and shrinks, for ever: every pass starts again from
// where the first one began.
TEST_F(SequenceTween, AnEndlessRestartLoopJumpsBackToItsStart) {
    Node* box = MakeNode("box");
    bool completed = false;
    Sequence* s = Tweens::NewSequence();
    // One pass lasts 3 s: 1 s across, then 2 s of rising and shrinking together. After 29 frames
    // the rise is 1.9 / 2 done, so y = 0.95 * 13 = 12.35 and the scale is 1 - 0.95 * 0.5 = 0.525.
    // After 31 frames the box is 0.1 s into the second pass, back at height 0 and full scale.
    s->Insert(0, Tweens::Move(*box, {10, 0, 0}, 1));
    s->Insert(1, Tweens::MoveY(*box, 13, 2));
    s->Insert(1, Tweens::Scale(*box, 0.5f, 2));
    s->SetLoops(-1, engine::LoopType::Restart)->OnComplete([&] { completed = true; });
    struct Row {
        int frames; // of 0.1 s, since the sequence was made
        Vector3 position;
        float scale;
    };
    const Row rows[] = {
        {5, {5, 0, 0}, 1.0f},         {29, {10, 12.35f, 0}, 0.525f}, {31, {1, 0, 0}, 1.0f},
        {45, {10, 3.25f, 0}, 0.875f}, {62, {2, 0, 0}, 1.0f},
    };
    int played = 0;
    for (const Row& r : rows) {
        Frames(r.frames - played);
        played = r.frames;
        SCOPED_TRACE(r.frames);
        EXPECT_LT(Vector3::Distance(box->position(), r.position), 1e-3f);
        EXPECT_NEAR(box->localScale().x, r.scale, 1e-4f);
    }
    EXPECT_FALSE(completed);
}

TEST_F(SequenceTween, AMemberWhoseTargetIsDestroyedStopsTheSequenceSilently) {
    struct Case {
        const char* name;
        int loops;
        int destroyAfter; // frames of 0.1 s
        int callbacks;    // the one at 1.9 s
        float bEnd;
    };
    // The sequence lasts 2 s. Losing a at 0.5 s stops it before b has moved or the callback at 1.9
    // s is due. Losing a at 1.5 s lets b reach 10 and the callback run once, and the stop comes at
    // 2 s, when the restart would need a again.
    const Case cases[] = {
        {"while it moves", 1, 5, 0, 0},
        // The pass under way needs it no more; the restart does, and nothing jumps back.
        {"once it is done, at the restart", -1, 15, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* a = MakeNode("a");
        Node* b = MakeNode("b");
        int callbacks = 0;
        bool completed = false;
        Sequence* s = Tweens::NewSequence();
        s->Append(Tweens::MoveX(*a, 10, 1))->Append(Tweens::MoveX(*b, 10, 1));
        s->InsertCallback(1.9f, [&] { ++callbacks; })->OnComplete([&] { completed = true; });
        s->SetLoops(c.loops);
        engine::TweenHandle h = s;
        Frames(c.destroyAfter);
        scene.Destroy(a);
        Frames(30);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(h.IsActive());
        EXPECT_NEAR(b->position().x, c.bEnd, 1e-4f);
        // Only b is left to clear away here, since a was destroyed in the run above.
        scene.DestroyImmediate(b);
    }
}

TEST_F(SequenceTween, KillCompletingPlaysTheRestAtOnce) {
    Node* n = MakeNode("n");
    std::vector<std::string> calls;
    Sequence* s = Tweens::NewSequence();
    s->Append(Tweens::MoveX(*n, 10, 1))
        ->AppendCallback([&] { calls.push_back("middle"); })
        ->Append(Tweens::MoveY(*n, 5, 1))
        ->OnComplete([&] { calls.push_back("end"); });
    engine::TweenHandle h = s;
    Frames(3);
    // At 0.3 s the first move is under way and the second has not begun. Completing has to finish
    // both, giving (10, 5, 0), and run the skipped callbacks in the order of the time line.
    h.Kill(true);
    EXPECT_TRUE(n->position() == Vector3(10, 5, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "end"}));
    // Long enough for the whole 2 s sequence, so a callback still waiting would show up as a third
    // call.
    Frames(20);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SequenceTween, AMemberPlaysItsOwnLoopsInsideTheSequence) {
    Node* n = MakeNode("n");
    Sequence* s = Tweens::NewSequence();
    // Two passes of 0.5 s make this member 1 s long, so the next one starts at 1 s and the total
    // is 2 s. At 0.7 s the member is 0.2 s into its second pass: 0.2 / 0.5 * 10 = 4.
    s->Append(Tweens::MoveX(*n, 10, 0.5f)->SetLoops(2));
    s->Append(Tweens::MoveY(*n, 10, 1.0f));
    EXPECT_FLOAT_EQ(s->Duration(), 2.0f);
    Frames(7);
    EXPECT_NEAR(n->position().x, 4.0f, 1e-4f); // 0.2 s into the member's second pass
    Frames(8);
    EXPECT_TRUE(n->position() == Vector3(10, 5, 0));
}

TEST_F(SequenceTween, AYoyoSequencePlaysItsTimeLineBackToTheStart) {
    Node* n = MakeNode("n");
    bool completed = false;
    Sequence* s = Tweens::NewSequence();
    s->Append(Tweens::MoveX(*n, 10, 1))->Append(Tweens::MoveY(*n, 10, 1));
    s->SetLoops(2, engine::LoopType::Yoyo)->OnComplete([&] { completed = true; });
    struct Row {
        int frames;
        Vector3 position;
    };
    // The line is 2 s long and the second pass runs it backwards. At 2.5 s it is back at its 1.5 s
    // mark, hence the same position as after 15 frames. At 3.5 s it is at the 0.5 s mark, with y
    // undone before x.
    const Row rows[] = {{15, {10, 5, 0}}, {25, {10, 5, 0}}, {35, {5, 0, 0}}, {40, {0, 0, 0}}};
    int played = 0;
    for (const Row& r : rows) {
        Frames(r.frames - played);
        played = r.frames;
        SCOPED_TRACE(r.frames);
        EXPECT_LT(Vector3::Distance(n->position(), r.position), 1e-4f);
    }
    EXPECT_TRUE(completed);
}

TEST_F(SequenceTween, ASequenceCanBeAMemberOfAnother) {
    Node* n = MakeNode("n");
    int innerCalls = 0;
    Sequence* inner = Tweens::NewSequence();
    inner->Append(Tweens::MoveX(*n, 10, 1))->AppendCallback([&] { ++innerCalls; });
    Sequence* outer = Tweens::NewSequence();
    outer->Append(inner)->Append(Tweens::MoveY(*n, 10, 1));
    EXPECT_FLOAT_EQ(outer->Duration(), 2.0f);
    Frames(15);
    EXPECT_TRUE(n->position() == Vector3(10, 5, 0));
    EXPECT_EQ(innerCalls, 1);
    // Only the outer sequence counts as playing; the inner one and the moves are driven through
    // it.
    EXPECT_EQ(runner().playingCount(), 1);
}
