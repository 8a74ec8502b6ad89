/*
 * Flies nodes along lists of points and compares where they stand with positions worked out
 * separately by the helpers here. FlightPoints builds a curved track, while PolylineLength and
 * AlongPolyline turn elapsed time into the expected point on it. The tests step the fixture's
 * scene frame by frame, so a path is checked on its way as well as at its end. Where a case sets
 * no ease they rely on the fixture's Linear default, under which distance grows evenly with time.
 */
#include "TweenFixture.h"

#include <algorithm>
#include <vector>

using engine::Node;
using engine::PathOptions;
using engine::PathType;
using engine::Tweens;
using engine::Vector3;

namespace {

// The flight the game builds: a quadratic curve sampled at t = 1/15 … 15/15, the start left out.
std::vector<Vector3> FlightPoints(Vector3 start, Vector3 control, Vector3 end, int count) {
    std::vector<Vector3> points;
    for (int k = 1; k <= count; ++k) {
        // The last k gives t = 1 and u = 0 exactly, so the track ends on `end` without rounding.
        const float t = static_cast<float>(k) / static_cast<float>(count);
        const float u = 1.0f - t;
        points.push_back(start * (u * u) + control * (2 * t * u) + end * (t * t));
    }
    return points;
}

// Where a walker that has gone `distance` along the polyline stands.
Vector3 AlongPolyline(Vector3 start, const std::vector<Vector3>& points, float distance) {
    Vector3 from = start;
    for (const Vector3& to : points) {
        const float leg = Vector3::Distance(from, to);
        // A leg of no length, left by a repeated point, is passed over, since 0 / 0 would give
        // NaN. With two legs of 10 and a distance of 15, the first takes 10 off and the second
        // returns its middle. A distance beyond the last leg ends the loop and gives the last
        // point.
        if (distance <= leg && leg > 0) return from + (to - from) * (distance / leg);
        distance -= leg;
        from = to;
    }
    return from;
}

float PolylineLength(Vector3 start, const std::vector<Vector3>& points) {
    float length = 0;
    for (const Vector3& p : points) {
        length += Vector3::Distance(start, p);
        start = p;
    }
    return length;
}

} // namespace

using PathTween = TweenFixture;

TEST_F(PathTween, AFifteenPointFlightKeepsAnEvenSpeedAndEndsExactlyOnItsLastPoint) {
    const Vector3 start{0, 0, 0};
    const std::vector<Vector3> points = FlightPoints(start, {2, 10, 5}, {4, 0, -3}, 15);
    const float length = PolylineLength(start, points);
    Node* car = MakeNode("car");
    car->setPosition(start);
    int completedInFrame = -1;
    Tweens::Path(*car, points, 1.0f)->OnComplete([&] {
        completedInFrame = static_cast<int>(engine::Time::frameCount());
    });
    const float dt = 1.0f / 60.0f;
    for (int frame = 1; frame <= 60; ++frame) {
        Frames(1, dt);
        // 60 times a rounded 1/60 may come out slightly above 1, so the share is capped at the
        // whole length.
        const float travelled = length * std::min(1.0f, static_cast<float>(frame) * dt);
        const Vector3 expected = AlongPolyline(start, points, travelled);
        ASSERT_LT(Vector3::Distance(car->position(), expected), 2e-4f) << "frame " << frame;
    }
    EXPECT_EQ(completedInFrame, 59); // the 60th frame, counted from 0
    // Compared exactly: the tween has to land on the point it was given, not on a sum of steps
    // close to it.
    EXPECT_EQ(car->position().x, points.back().x);
    EXPECT_EQ(car->position().y, points.back().y);
    EXPECT_EQ(car->position().z, points.back().z);
}

TEST_F(PathTween, TheEaseShapesTheDistanceCovered) {
    struct Case {
        const char* name;
        engine::Ease ease;
        Vector3 halfway; // along (0,0,0) → (10,0,0) → (10,10,0), 20 long
    };
    // Halfway in time, out-quad has covered 0.75 of 20 = 15, the first leg and then 5 up the
    // second. In-quad has covered 0.25 of 20 = 5 and is still on the first leg.
    const Case cases[] = {
        {"linear", engine::Ease::Linear, {10, 0, 0}},
        {"out-quad: three quarters of the way", engine::Ease::OutQuad, {10, 5, 0}},
        {"in-quad: a quarter of the way", engine::Ease::InQuad, {5, 0, 0}},
    };
    const std::vector<Vector3> points{{10, 0, 0}, {10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = MakeNode("node");
        Tweens::Path(*node, points, 1.0f)->SetEase(c.ease);
        Frames(5);
        EXPECT_LT(Vector3::Distance(node->position(), c.halfway), 1e-4f);
        scene.DestroyImmediate(node);
    }
}

TEST_F(PathTween, ALocalPathRidesWithItsParentAndStartsWhereTheNodeIsWhenItBegins) {
    Node* vehicle = MakeNode("vehicle");
    Node* piece = MakeNode("piece", vehicle);
    const std::vector<Vector3> slots{{0, 4, 0}, {0, 4, -5}};
    Tweens::LocalPath(*piece, slots, 1.0f);
    piece->setLocalPosition({0, 0, 3}); // moved before the first frame: the path starts here
    Frames(1);
    // A tenth of the 10 long track: 1 along (0,0,3) → (0,4,0).
    EXPECT_LT(Vector3::Distance(piece->localPosition(), {0, 0.8f, 2.4f}), 1e-4f);
    for (int i = 0; i < 9; ++i) {
        // The vehicle moves 9 in all while the piece flies, so local (0, 4, -5) ends up as world
        // (9, 4, -5). A path kept in world space would not follow these moves.
        vehicle->setPosition(vehicle->position() + Vector3{1, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(piece->localPosition().y, 4.0f);
    EXPECT_EQ(piece->localPosition().z, -5.0f);
    EXPECT_TRUE(piece->position() == Vector3(9, 4, -5));
}

// The pace is even to the degree the resolution measures the curve: each sample of it is taken as
// straight.
TEST_F(PathTween, ACatmullRomPathPassesThroughEveryPointAtAPaceAsEvenAsItsResolution) {
    struct Case {
        int resolution;
        float unevenness; // fastest frame over slowest
    };
    const Case cases[] = {{10, 1.25f}, {100, 1.01f}};
    const std::vector<Vector3> points{{5, 0, 0}, {5, 5, 0}, {0, 5, 0}, {0, 10, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        Node* node = MakeNode("node");
        Tweens::Path(*node, points, 1.0f,
                     PathOptions{.type = PathType::CatmullRom, .resolution = c.resolution});
        std::vector<Vector3> track{node->position()};
        for (int i = 0; i < 600; ++i) {
            Frames(1, 1.0f / 600.0f);
            track.push_back(node->position());
        }
        for (const Vector3& p : points) {
            float nearest = 1e9f;
            // The frames need not stop on a point itself. The straight legs alone add up to about
            // 20.4, so 600 frames advance at least 0.034 each, and a point can lie about half of
            // that from the nearest recorded position.
            for (const Vector3& q : track) nearest = std::min(nearest, Vector3::Distance(p, q));
            EXPECT_LT(nearest, 0.02f) << p;
        }
        std::vector<float> steps;
        // The step of the last frame is left out: it is cut off at the end of the path, so
        // rounding of the frame times could make it shorter than the others and spoil the ratio.
        for (std::size_t i = 1; i + 1 < track.size(); ++i)
            steps.push_back(Vector3::Distance(track[i - 1], track[i]));
        const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
        EXPECT_LT(*hi / *lo, c.unevenness);
        EXPECT_EQ(node->position().x, 0.0f);
        EXPECT_EQ(node->position().y, 10.0f);
        EXPECT_EQ(node->position().z, 2.0f);
        scene.DestroyImmediate(node);
    }
}

TEST_F(PathTween, ACatmullRomPathOfOnePointFliesStraight) {
    Node* coin = MakeNode("coin");
    coin->setPosition({2, 2, 0});
    const std::vector<Vector3> target{{6, 10, 0}};
    // The node's own position and this target are the only two points, so nothing bends the curve:
    // halfway from (2, 2) to (6, 10) is (4, 6).
    Tweens::Path(*coin, target, 1.0f, PathOptions{.type = PathType::CatmullRom});
    Frames(5);
    EXPECT_LT(Vector3::Distance(coin->position(), {4, 6, 0}), 1e-4f);
}
