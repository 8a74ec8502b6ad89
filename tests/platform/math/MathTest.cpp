/*
 * Pins down the conventions of the math types: angles in degrees that come back within [0, 360),
 * equality with a small tolerance, and interpolation that stops at its ends. Many checks compare
 * rotations and vectors with ==, so they rest on that tolerance.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(MathTests, EulerAnglesComeBackInRange) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},   {{0, 360, 0}, {0, 0, 0}},     {{0, 0, -45}, {0, 0, 315}},
        {{45, 180, 0}, {45, 180, 0}}, {{0, 725, 0}, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_NEAR(e.x, c.out.x, 1e-3f) << c.in;
        EXPECT_NEAR(e.y, c.out.y, 1e-3f) << c.in;
        EXPECT_NEAR(e.z, c.out.z, 1e-3f) << c.in;
        // The upper end is open: a full turn must come back as 0, and 725 as 5.
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_EQ(Quaternion::Euler(e), Quaternion::Euler(c.in));
    }
}

TEST(MathTests, VectorEqualityWithinTolerance) {
    EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1.000009f, 0, 0));
    // The two x values bracket the tolerance: a difference of 0.000009 still counts as equal,
    // 0.00002 does not.
    EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1.00002f, 0, 0));
    EXPECT_TRUE(Vector2(0, 1) == Vector2(0, 1.000005f));
}

TEST(MathTests, AnglesAndInterpolation) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), Vector3(2, 4, 6));
    // From 350 to 10 the short way is 20 degrees up, so halfway is 360, which Repeat folds to 0.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10, 350, 0.25f), 5);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // A step of 50 is more than the 20 left, so the result is the target itself and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
              Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 3),
              Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up()), Quaternion::Euler(0, 90, 0));
}

TEST(MathTests, LookRotationFacesTheDirection) {
    // The directions need not have unit length, and the last one points almost straight up.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, -1, 2}, {0, 1, 0.001f}};
    for (Vector3 d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::forward(), d.normalized()) << d;
    }
    EXPECT_NEAR(Quaternion::LookRotation({1, 0, 0}).eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward(),
              Vector3::right());
}

TEST(MathTests, PointsInUnitSphere) {
    // The third argument sets the distance from the centre: 0 gives the centre whatever the other
    // two are, and 1 the surface.
    EXPECT_LE(PointInUnitSphere(0, 0, 1).magnitude(), 1.0f + 1e-6f);
    EXPECT_EQ(PointInUnitSphere(0.3f, 0.7f, 0), Vector3::zero());
    EXPECT_NEAR(PointInUnitSphere(0.5f, 0.25f, 1).magnitude(), 1.0f, 1e-5f);
}
