/*
 * Checks quadratic Bezier sampling and the line drawn from it. The list function must agree point
 * for point with BezierPath, and the component must redraw from its three nodes' positions as
 * frames pass. Scenes are built inside a BuildScope that closes before the first frame runs.
 */
#include "economy/Bezier.h"
#include "economy/BezierUtils.h"
#include "foundation/BezierPath.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

using engine::Vector3;

TEST(BezierUtils, ListMatchesTheSampledPathAndHandlesSmallCounts) {
    const Vector3 a{0, 0, 0}, b{0, 2, 0}, c{4, 0, 0};
    struct Case {
        int segmentNum;
        std::size_t size;
    };
    for (const Case& k : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{15, 15}}) {
        SCOPED_TRACE(k.segmentNum);
        const auto list = BezierUtils::GetBeizerList(a, b, c, k.segmentNum);
        ASSERT_EQ(list.size(), k.size);
        // back() on an empty list is undefined, so the counts that give no points, -1 and 0, stop
        // here.
        if (k.size == 0) continue;
        EXPECT_EQ(list.back().x, c.x);
        EXPECT_EQ(list.back().y, c.y);
        const auto path = BezierPath(static_cast<float>(k.segmentNum)).Bezier2Path(a, b, c);
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list[i] == path[i]) << i;
    }
}

class CurveLine : public TestScene {};

TEST_F(CurveLine, DrawsFiftyPointsFromTheNodesCurrentPositionsAndFollowsThem) {
    Bezier* bezier = nullptr;
    engine::LineRenderer* line = nullptr;
    engine::Node *p0, *p1, *p2;
    {
        engine::Scene::BuildScope scope(scene());
        engine::Node* root = Node("Curve");
        line = root->AddComponent<engine::LineRenderer>();
        bezier = root->AddComponent<Bezier>(); // no line given: takes the one on its node
        p0 = Node("a", root);
        p1 = Node("b", root);
        p2 = Node("c", root);
        p1->setPosition({0, 2, 0});
        p2->setPosition({4, 0, 0});
        bezier->controlPoints = {p0, p1, p2};
    }
    Frames(1);
    ASSERT_EQ(line->positionCount(), 50);
    // Sampling starts one step in, at t = 1/50 = 0.02, so the first node's own position is not
    // among the points.
    EXPECT_TRUE(line->GetPosition(0) == BezierPath::Bezier2({0, 0, 0}, {0, 2, 0}, {4, 0, 0}, 0.02f));
    // Index 24 is t = 25/50 = 0.5, where the weights are 1/4, 1/2 and 1/4: x = 4/4 = 1 and y = 2/2
    // = 1.
    EXPECT_TRUE(line->GetPosition(24) == Vector3(1, 1, 0));
    EXPECT_TRUE(line->GetPosition(49) == Vector3(4, 0, 0));
    EXPECT_EQ(line->sortingLayerID(), 0);

    p2->setPosition({8, 0, 0});
    Frames(1);
    EXPECT_EQ(line->positionCount(), 50);
    EXPECT_TRUE(line->GetPosition(49) == Vector3(8, 0, 0));
}

TEST_F(CurveLine, LeavesTheLineAloneWithFewerThanThreePoints) {
    engine::LineRenderer* line = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        engine::Node* root = Node("Curve");
        line = root->AddComponent<engine::LineRenderer>();
        root->AddComponent<Bezier>()->controlPoints = {Node("a", root), Node("b", root)};
    }
    Frames(2);
    // Nothing else in this scene sets points on the line, so zero shows that the two frames wrote
    // none.
    EXPECT_EQ(line->positionCount(), 0);
}
