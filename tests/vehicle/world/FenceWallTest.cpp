/*
 * Checks the walls FenceWall builds between the points of a path: their names, placement, collider
 * and rebuilding, and the lines drawn for editing. SetUp gives each test a new fence whose
 * PathParent is an empty path node; Points fills that path, CreateFenceWall builds from it, and
 * WallNames reads the result through Container. The placement test calls CreateWall directly with
 * two nodes instead, so it needs no path.
 */
#include "vehicle/FenceWall.h"
#include "platform/core/Log.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Vector3;

class FenceWalls : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        engine::LayerMask::SetLayerName(12, "Wall");
        fence = Node("Fence")->AddComponent<FenceWall>();
        path = Node("Path");
        fence->PathParent = path;
    }

    void Points(const std::vector<std::pair<const char*, Vector3>>& points) {
        for (const auto& [name, at] : points) Node(name, path)->setPosition(at);
    }

    // Looks among the fence's direct children only. A rebuild that leaves the old container beside
    // the new one fails here, in whichever test asks.
    engine::Node* Container() const {
        engine::Node* found = nullptr;
        for (engine::Node* child : fence->node().children())
            if (child->name() == "FenceWall") {
                EXPECT_EQ(found, nullptr) << "a second container";
                found = child;
            }
        return found;
    }

    // Empty both for a container without walls and for no container at all, so a test that expects
    // no walls must check Container() first.
    std::vector<std::string> WallNames() const {
        std::vector<std::string> names;
        if (engine::Node* c = Container())
            for (engine::Node* wall : c->children()) names.push_back(wall->name());
        return names;
    }

    FenceWall* fence = nullptr;
    engine::Node* path = nullptr;
};

TEST_F(FenceWalls, OneWallASegmentClosingThePathOnlyWhenAsked) {
    Points({{"A", {0, 0, 0}}, {"B", {10, 0, 0}}, {"C", {10, 0, 10}}});
    fence->CreateFenceWall();
    EXPECT_EQ(WallNames(), (std::vector<std::string>{"A->B", "B->C"}));
    fence->IsClose = true;
    fence->CreateFenceWall();
    EXPECT_EQ(WallNames(), (std::vector<std::string>{"A->B", "B->C", "C->A"}));
}

TEST_F(FenceWalls, AWallStandsOnTheMidpointAlongItsSegment) {
    struct Case {
        Vector3 from, to;
        Vector3 position;
        float yaw; // about the vertical, in degrees
        // The distance between the points plus 0.5: centred on the midpoint, the box reaches 0.25
        // past each end.
        float length;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0.0f, 10.5f},
        {{0, 0, 0}, {0, 0, 10}, {0, 0, 5}, -90.0f, 10.5f},
        {{0, 0, 0}, {10, 0, 10}, {5, 0, 5}, -45.0f, 14.142136f + 0.5f},
        {{10, 0, 10}, {0, 0, 0}, {5, 0, 5}, -45.0f, 14.142136f + 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.yaw));
        engine::Node* a = Node("P1");
        a->setPosition(c.from);
        engine::Node* b = Node("P2");
        b->setPosition(c.to);
        engine::Node* made = nullptr;
        // The callback is how the test gets hold of the new wall, which hangs directly under the
        // fence here and not in a "FenceWall" container.
        fence->CreateWall(*a, *b, [&](engine::Node& wall) { made = &wall; });
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), "P1->P2");
        EXPECT_EQ(made->parent(), &fence->node());
        EXPECT_EQ(made->position(), c.position);
        EXPECT_LT(engine::Quaternion::Angle(made->rotation(), engine::Quaternion::Euler(0, c.yaw, 0)), 0.01f);
        // Its length runs along the segment's line.
        EXPECT_NEAR(std::abs(Vector3::Dot(made->right(), (c.to - c.from).normalized())), 1.0f, 1e-5f);
        EXPECT_EQ(made->layer(), 12);
        EXPECT_EQ(made->tag(), "Untagged");
        auto* box = made->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger());
        EXPECT_NEAR(box->size().x, c.length, 1e-4f);
        // Taking x from the box itself leaves only the height and thickness to compare, as the
        // length was checked above with a tolerance.
        EXPECT_EQ(box->size(), (Vector3{box->size().x, 10, 1}));
        // Half the height of 10, so the box stands on the segment instead of being sunk halfway
        // through it.
        EXPECT_EQ(box->center(), (Vector3{0, 5, 0}));
    }
}

TEST_F(FenceWalls, RebuildingReplacesTheWalls) {
    Points({{"A", {0, 0, 0}}, {"B", {10, 0, 0}}, {"C", {10, 0, 10}}});
    // Off the origin, so that a midpoint wrongly taken as an offset from the fence would show: (8,
    // 0, 3) instead of (5, 0, 0).
    fence->node().setPosition({3, 0, 3});
    fence->CreateFenceWall();
    fence->CreateFenceWall();
    ASSERT_NE(Container(), nullptr);
    EXPECT_EQ(WallNames().size(), 2u);
    // Walls keep their world placement under the moved component.
    EXPECT_EQ(Container()->GetChild(0)->position(), (Vector3{5, 0, 0}));
}

TEST_F(FenceWalls, TooShortAPathLeavesAnEmptyContainerAndNoPathLeavesItAlone) {
    Points({{"A", {0, 0, 0}}, {"B", {10, 0, 0}}, {"C", {10, 0, 10}}});
    fence->CreateFenceWall();
    // Two points are left, which is still too few for a wall: the rebuild clears the old two and
    // adds none.
    scene().DestroyImmediate(path->GetChild(2));
    fence->CreateFenceWall();
    ASSERT_NE(Container(), nullptr);
    EXPECT_TRUE(WallNames().empty());

    Node("C", path)->setPosition({10, 0, 10});
    fence->CreateFenceWall();
    fence->PathParent = nullptr;
    fence->CreateFenceWall();
    EXPECT_EQ(WallNames().size(), 2u);
}

TEST_F(FenceWalls, TheEditingViewDrawsEverySegment) {
    Points({{"A", {0, 0, 0}}, {"B", {10, 0, 0}}, {"C", {10, 0, 10}}});
    fence->IsClose = true;
    engine::DebugDraw::setVisible(true);
    // The line list is shared, so it is emptied before counting. Three points on a closed path
    // then give three lines.
    engine::DebugDraw::Clear();
    fence->OnDrawGizmos();
    EXPECT_TRUE(engine::DebugDraw::lines().empty());
    fence->IsGizmos = true;
    fence->OnDrawGizmos();
    EXPECT_EQ(engine::DebugDraw::lines().size(), 3u);
}
