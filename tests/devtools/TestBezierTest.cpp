/*
 * Flies a coin along a curve set by three marker nodes and compares its position, frame by frame,
 * with the track it should follow. The track is computed from the same start, control and end
 * points, so the constants and the markers must agree. Pressing A starts the flight; the last test
 * calls DoAnim directly with a marker missing.
 */
#include "devtools/TestBezier.h"

#include "platform/core/Errors.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <vector>

using engine::Vector3;

namespace {

class TestBezierTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        bezier = Node("[TestBezier]")->AddComponent<TestBezier>();
        coin = Node("Coin");
        // Well off the track, so the first distance check passes only if the key has brought the
        // coin to the start.
        coin->setPosition({9, 9, 9});
        bezier->obj = coin;
        bezier->startObj = Marker("Start", kStart);
        bezier->controlObj1 = Marker("Control", kControl);
        bezier->endObj = Marker("End", kEnd);
    }
    engine::Node* Marker(const char* name, Vector3 at) {
        engine::Node* n = Node(name);
        n->setPosition(at);
        return n;
    }

    static constexpr Vector3 kStart{0, 1, -4};
    static constexpr Vector3 kControl{1, 5, -4};
    static constexpr Vector3 kEnd{4, 1, -2};
    TestBezier* bezier = nullptr;
    engine::Node* coin = nullptr;
};

// Projects p onto the line through a and b and clamps to the segment, so beyond an end the
// distance is to that end. a and b must differ, or the division is by zero.
float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float t = std::clamp(Vector3::Dot(p - a, ab) / Vector3::Dot(ab, ab), 0.0f, 1.0f);
    return (p - (a + ab * t)).magnitude();
}

// How far p lies from the polyline start, then each point in turn.
float DistanceToTrack(Vector3 p, Vector3 start, const std::vector<Vector3>& points) {
    float best = (p - start).magnitude();
    Vector3 from = start;
    for (const Vector3& to : points) {
        best = std::min(best, DistanceToSegment(p, from, to));
        from = to;
    }
    return best;
}

} // namespace

TEST_F(TestBezierTest, AKeyFliesFromTheStartAlongFiveStraightSegmentsToTheEndInThreeSeconds) {
    std::vector<Vector3> track;
    // Points at t = 0.2, 0.4, 0.6, 0.8 and 1; together with the start they bound five straight
    // pieces, the last ending at kEnd.
    for (int k = 1; k <= 5; ++k) track.push_back(BezierPath::Bezier2(kStart, kControl, kEnd, static_cast<float>(k) / 5.0f));

    engine::Input::PressKey(engine::KeyCode::A);
    Frames(1);
    // Three seconds at 60 frames a second; the last few frames are still on the way.
    for (int frame = 1; frame < 175; ++frame) {
        EXPECT_LT(DistanceToTrack(coin->position(), kStart, track), 1e-4f) << "frame " << frame;
        Frames(1);
    }
    // 175 frames have run, about 2.92 seconds, so the coin is still short of the end. Ten more
    // make 3.08 seconds.
    EXPECT_GT((coin->position() - kEnd).magnitude(), 1e-4f);
    Frames(10);
    // Compared exactly: the flight must finish on the end point itself, not near it.
    EXPECT_EQ(coin->position(), kEnd);
}

TEST_F(TestBezierTest, AMissingMarkerIsNamed) {
    bezier->controlObj1 = nullptr;
    try {
        bezier->DoAnim();
        FAIL() << "no error";
    } catch (const engine::MissingObject& e) {
        EXPECT_NE(e.name().find("controlObj1"), std::string::npos) << e.name();
    }
}
