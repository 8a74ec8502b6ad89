/*
 * Checks the easing curves against a table of known values, and then which ease a tween gets when
 * none is asked for. The first test calls EaseAt directly, with no scene, so a failure points at
 * the curve itself. The second plays two real tweens in a plain Scene instead of the shared
 * fixture, because the fixture sets the default ease to Linear and would hide the default under
 * test.
 */
#include "TweenFixture.h"

#include "platform/tween/Ease.h"

using engine::Ease;

namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float quarter; // t = 0.25: tells an in-out ease from its plain halves
    float half;
};

// InBack at t = 0.5, below zero because the curve pulls back first. OutBack is its mirror, so its
// half is 1 + 0.0877 = 1.0877, past the target.
constexpr float kBackHalfIn = -0.0876975f;

const EaseCase kEases[] = {
    {"Linear", Ease::Linear, 0.25f, 0.5f},
    {"InQuad", Ease::InQuad, 0.0625f, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.4375f, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f},
    {"InCubic", Ease::InCubic, 0.015625f, 0.125f},
    {"OutCubic", Ease::OutCubic, 0.578125f, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f},
    {"InQuart", Ease::InQuart, 0.00390625f, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.68359375f, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.03125f, 0.5f},
    {"InSine", Ease::InSine, 0.0761205f, 0.2928932f},
    {"OutSine", Ease::OutSine, 0.3826834f, 0.7071068f},
    {"InOutSine", Ease::InOutSine, 0.1464466f, 0.5f},
    {"InExpo", Ease::InExpo, 0.0055243f, 0.03125f},
    {"OutExpo", Ease::OutExpo, 0.8232233f, 0.96875f},
    {"InOutExpo", Ease::InOutExpo, 0.015625f, 0.5f},
    {"InBack", Ease::InBack, -0.0641366f, kBackHalfIn},
    {"OutBack", Ease::OutBack, 0.8174097f, 1.0f - kBackHalfIn},
    {"InOutBack", Ease::InOutBack, -0.0996818f, 0.5f},
};

} // namespace

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndPassesItsMiddle) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::EaseAt(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(engine::EaseAt(c.ease, 0.25f), c.quarter, 1e-5f);
        EXPECT_NEAR(engine::EaseAt(c.ease, 0.5f), c.half, 1e-5f);
        EXPECT_EQ(engine::EaseAt(c.ease, 1.0f), 1.0f);
        // Outside 0..1 the ends hold, so loops and overshooting frames never leave the range.
        EXPECT_EQ(engine::EaseAt(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(engine::EaseAt(c.ease, 1.5f), 1.0f);
    }
}

TEST(Ease, TweensWithoutAnEaseUseTheSettableDefaultOutQuad) {
    engine::Scene scene; // a new scene puts the default back
    EXPECT_EQ(engine::Tweens::defaultEase, Ease::OutQuad);
    engine::Node* a = scene.CreateNode("a");
    engine::Node* b = scene.CreateNode("b");
    engine::Tweens::MoveX(*a, 10.0f, 1.0f);
    engine::Tweens::defaultEase = Ease::InQuad;
    engine::Tweens::MoveX(*b, 10.0f, 1.0f);
    // Half of each 1 s tween: a kept the OutQuad it was made under and has covered 0.75 of 10,
    // while b took InQuad and has covered 0.25 of 10. Changing the default leaves tweens already
    // made alone.
    for (int i = 0; i < 5; ++i) scene.RunFrame(0.1f);
    EXPECT_NEAR(a->position().x, 7.5f, 1e-4f);
    EXPECT_NEAR(b->position().x, 2.5f, 1e-4f);
}
