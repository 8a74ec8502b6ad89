/*
 * Checks two developer helpers: the sphere DrawLine puts at its node, and the screen position and
 * arc computed by the component `test`. Debug spheres last one frame, so a probe component copies
 * them in LateUpdate and the test reads the copy after the frame is over. The parabola cases need
 * no scene and call the static functions directly.
 */
#include "devtools/DrawLine.h"
#include "devtools/test.h"

#include "platform/core/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DebugDraw.h"
#include "tests/support/TestScene.h"

#include <vector>

using engine::DebugDraw;
using engine::Vector2;
using engine::Vector3;

namespace {

// Copies the markers of the frame before they expire at its end.
class MarkerProbe : public engine::Component {
    ENGINE_COMPONENT(MarkerProbe)
public:
    std::vector<DebugDraw::Sphere> seen;
    void LateUpdate() override { seen = DebugDraw::spheres(); }
};

class DevMarkerTest : public TestScene {};

} // namespace

TEST_F(DevMarkerTest, DrawLineMarksItsNodeOnlyWhileMarkersAreShown) {
    engine::Node* marker = Node("Marker");
    marker->setPosition({1, 2, 3});
    marker->AddComponent<DrawLine>()->size = 0.25f;
    auto* probe = Node("Probe")->AddComponent<MarkerProbe>();

    // Markers are still hidden, so the frame must leave no sphere for the probe to copy.
    Frames(1);
    EXPECT_TRUE(probe->seen.empty());

    DebugDraw::setVisible(true);
    // Two frames and still one sphere: the markers of the first do not pile up in the second.
    Frames(2);
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0].center, (Vector3{1, 2, 3}));
    EXPECT_EQ(probe->seen[0].radius, 0.25f);
    EXPECT_TRUE(DebugDraw::spheres().empty()); // gone with its frame
}

TEST_F(DevMarkerTest, TestPlacesItselfWhereTheMainCameraSeesTheHand) {
    engine::Node* eye = Node("Main Camera");
    eye->setTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    engine::Node* hand = Node("Hand");
    // Straight ahead of the camera, 10 units away, so it shows at the middle of the screen.
    hand->setPosition({0, 0, 10});
    auto* scratch = Node("Scratch")->AddComponent<test>();
    scratch->Hand = hand;

    Frames(1);

    // x and y are pixels; z is the distance from the camera, hence the 10.
    const Vector3 centre{static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f, 10};
    EXPECT_LT((scratch->screenPos - centre).magnitude(), 1e-3f);
    EXPECT_LT((scratch->node().position() - centre).magnitude(), 1e-3f);
}

TEST(Parabola, RisesByTheHeightMidwayAndFollowsTheLineWithinTheEnds) {
    struct Case {
        Vector3 start, end;
        float height, t;
        Vector3 expected;
    };
    // The expected height is the line's own plus 4 * height * t * (1 - t). For height 2, t = 0.5
    // adds 2, t = 0.25 adds 1.5, and t = 1.5 gives 4 * 2 * 1.5 * -0.5 = -6.
    for (const Case c : {
             Case{{0, 0, 0}, {10, 0, 0}, 2, 0.5f, {5, 2, 0}},
             // Past the end the line stops but the arc keeps falling.
             Case{{0, 0, 0}, {10, 0, 0}, 2, 1.5f, {10, -6, 0}},
             Case{{0, 0, 0}, {10, 0, 0}, 2, -0.5f, {0, -6, 0}},
             Case{{0, 1, 0}, {10, 3, 4}, 2, 0.0f, {0, 1, 0}},
             Case{{0, 1, 0}, {10, 3, 4}, 2, 1.0f, {10, 3, 4}},
             Case{{0, 1, 0}, {10, 3, 4}, 2, 0.25f, {2.5f, 1.5f + 1.5f, 1}},
         }) {
        const Vector3 got = test::Parabola(c.start, c.end, c.height, c.t);
        EXPECT_LT((got - c.expected).magnitude(), 1e-5f) << "t " << c.t;
        // The two-dimensional overload must give the same x and y.
        const Vector2 flat =
            test::Parabola(Vector2{c.start.x, c.start.y}, Vector2{c.end.x, c.end.y}, c.height, c.t);
        EXPECT_LT((flat - Vector2{c.expected.x, c.expected.y}).magnitude(), 1e-5f) << "t " << c.t;
    }
}
