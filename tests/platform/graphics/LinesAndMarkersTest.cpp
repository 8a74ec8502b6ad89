/*
 * Checks that a line keeps its points while it grows and that debug markers last as long as asked.
 * Markers go into lists that can be read back, but only while drawing is visible.
 */
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/LineRenderer.h"
#include "tests/support/TestScene.h"

#include <stdexcept>

using namespace engine;

using LinesAndMarkers = TestScene;

TEST_F(LinesAndMarkers, LinePointsGrowOneByOneKeepingEarlierOnes) {
    auto* line = Node("curve")->AddComponent<LineRenderer>();
    for (int i = 1; i <= 50; ++i) {
        line->setPositionCount(i);
        line->SetPosition(i - 1, {static_cast<float>(i), 0, 0});
    }
    EXPECT_EQ(line->positionCount(), 50);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 0, 0));
    EXPECT_EQ(line->GetPosition(49), Vector3(50, 0, 0));
    // With 50 points the last valid index is 49; writing past it throws and does not grow the
    // line.
    EXPECT_THROW(line->SetPosition(50, {}), std::out_of_range);
}

TEST_F(LinesAndMarkers, MarkersAreKeptOnlyWhileShownAndForTheirTime) {
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::green());
    EXPECT_TRUE(DebugDraw::lines().empty()) << "hidden markers are dropped";

    DebugDraw::setVisible(true);
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::green());
    DebugDraw::DrawSphere({0, 1, 0}, 0.1f, Color::red(), 0.5f);
    DebugDraw::DrawWireBox(Bounds({0, 0, 0}, {1, 1, 1}));
    // One line plus the 12 edges of the box; the line drawn while hidden is not among them.
    EXPECT_EQ(DebugDraw::lines().size(), 13u);
    EXPECT_EQ(DebugDraw::spheres().size(), 1u);
    Frames(1);
    EXPECT_TRUE(DebugDraw::lines().empty()) << "frame-long markers end with their frame";
    EXPECT_EQ(DebugDraw::spheres().size(), 1u);
    // Together with the earlier frame this passes the sphere's 0.5 seconds.
    Seconds(0.6);
    EXPECT_TRUE(DebugDraw::spheres().empty());
}
