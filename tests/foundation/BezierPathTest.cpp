/*
 * Checks the curve functions in two ways. The point functions Bezier2 and Bezier3 are compared
 * with weights worked out by hand, and the path functions are checked for how many samples they
 * give, where the first one lies and whether the last one lands on the end point bit for bit.
 */
#include "foundation/BezierPath.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {

// EXPECT_FLOAT_EQ allows each component a few units of rounding in the last place. Where a test
// needs true equality it uses EXPECT_EQ on the components instead.
void ExpectExactly(Vector3 expected, Vector3 actual) {
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

const Vector3 kStart{0, 0, 0};
const Vector3 kControl{0, 2, 0};
const Vector3 kEnd{4, 0, 0};

} // namespace

TEST(BezierPath, FifteenSamplesLeaveOutTheStartAndEndExactlyOnTheEnd) {
    const BezierPath bezier(15);
    const auto path = bezier.Bezier2Path(kStart, kControl, kEnd);
    ASSERT_EQ(path.size(), 15u);
    // The first sample is at t = 1/15, so x = 4t² = 4/225 and y = 2t(1-t)·2 = 4·(1/15)·(14/15) =
    // 56/225.
    ExpectExactly({4.0f / 225.0f, 56.0f / 225.0f, 0}, path.front());
    // Exact, not merely close: the flight must land in its slot.
    EXPECT_EQ(path.back().x, 4.0f);
    EXPECT_EQ(path.back().y, 0.0f);
    EXPECT_EQ(path.back().z, 0.0f);
    for (const Vector3& p : path) EXPECT_FALSE(p == kStart);
}

// This works only because b lies halfway between a and c: x = 2t(1-t)·0.5 + t² = t.
TEST(BezierPath, SamplesAreEvenlySpacedInT) {
    // A straight "curve" along x maps t to x directly, so the samples show their t values.
    const Vector3 a{0, 0, 0}, b{0.5f, 0, 0}, c{1, 0, 0};
    struct Case {
        // Samples fall at i / pointCount, so 2.5 gives 1/2.5 = 0.4 and 2/2.5 = 0.8.
        float pointCount;
        std::vector<float> ts;
    };
    const Case cases[] = {
        {5, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {1, {1.0f}},
        {2.5f, {0.4f, 0.8f}}, // a fractional count stops at its last whole sample
        {0, {}},
        {-3, {}},
    };
    for (const Case& c_ : cases) {
        SCOPED_TRACE(c_.pointCount);
        const auto path = BezierPath(c_.pointCount).Bezier2Path(a, b, c);
        ASSERT_EQ(path.size(), c_.ts.size());
        for (std::size_t i = 0; i < path.size(); ++i) EXPECT_NEAR(path[i].x, c_.ts[i], 1e-6f);
    }
}

TEST(BezierPath, CurvePointsWeighTheirControlPoints) {
    const Vector3 p0{1, 0, 0}, p1{0, 1, 0}, p2{0, 0, 1}, p3{2, 2, 2};
    struct Case {
        const char* name;
        Vector3 actual;
        Vector3 expected;
    };
    // p0, p1 and p2 are unit axes, so each component of a result shows one point's weight.
    const Case cases[] = {
        {"quadratic midpoint", BezierPath::Bezier2(kStart, kControl, kEnd, 0.5f), {1, 1, 0}},
        {"quadratic weights", BezierPath::Bezier2(p0, p1, p2, 0.5f), {0.25f, 0.5f, 0.25f}},
        {"quadratic start", BezierPath::Bezier2(p0, p1, p2, 0.0f), p0},
        {"cubic weights", BezierPath::Bezier3(p0, p1, p2, {0, 0, 0}, 0.5f), {0.125f, 0.375f, 0.375f}},
        {"cubic end", BezierPath::Bezier3(p0, p1, p2, p3, 1.0f), p3},
        {"cubic start", BezierPath::Bezier3(p0, p1, p2, p3, 0.0f), p0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectExactly(c.expected, c.actual);
    }
}

TEST(BezierPath, CubicPathEndsOnItsEndPoint) {
    const Vector3 end{3, -1, 7};
    const auto path = BezierPath(15).Bezier3Path({0, 0, 0}, {1, 5, 0}, {2, 5, 0}, end);
    ASSERT_EQ(path.size(), 15u);
    EXPECT_EQ(path.back().x, end.x);
    EXPECT_EQ(path.back().y, end.y);
    EXPECT_EQ(path.back().z, end.z);
    ExpectExactly(BezierPath::Bezier3({0, 0, 0}, {1, 5, 0}, {2, 5, 0}, end, 1.0f / 15.0f), path.front());
}
