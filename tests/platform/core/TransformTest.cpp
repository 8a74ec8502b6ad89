/*
 * Fixes the conventions of node placement: which way Euler angles turn, and how local and world
 * values follow from each other through scaled and rotated parents. Nodes are placed, reparented
 * and read back. Expected values are written out where they can be worked out by hand, and
 * compared within a tolerance where a point goes through several transforms and back.
 */
#include "tests/support/TestScene.h"

using namespace engine;

class Transforms : public TestScene {};

TEST_F(Transforms, EulerConventions) {
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // z first, then x, then y.
    const Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) *
                                Quaternion::AngleAxis(20, Vector3::right()) *
                                Quaternion::AngleAxis(10, Vector3::forward());
    EXPECT_EQ(Quaternion::Euler(20, 30, 10), composed);
}

TEST_F(Transforms, ParentingKeepsOrMovesTheWorldPlacement) {
    engine::Node* parent = Node("parent");
    parent->setPosition({1, 2, 3});
    parent->setRotation(Quaternion::Euler(0, 90, 0));
    parent->setLocalScale({2, 2, 2});

    engine::Node* kept = Node("kept");
    kept->setPosition({5, 0, 0});
    kept->SetParent(parent, true);
    EXPECT_EQ(kept->position(), Vector3(5, 0, 0));
    EXPECT_EQ(kept->lossyScale(), Vector3::one());
    EXPECT_EQ(kept->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // The offset from the parent is (4, -2, -3). Undoing the 90 degree yaw gives (3, -2, 4), and
    // halving for the scale of 2 gives (1.5, -1, 2).
    EXPECT_EQ(kept->localPosition(), Vector3(1.5f, -1.0f, 2.0f));

    engine::Node* moved = Node("moved");
    moved->setPosition({0, 0, 1});
    moved->SetParent(parent, false);
    // With false the local values stay, so the node moves in the world: (0, 0, 1) doubled and
    // turned right is (2, 0, 0), plus the parent's (1, 2, 3).
    EXPECT_EQ(moved->localPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(moved->position(), Vector3(3, 2, 3)); // forward of a parent yawed right, doubled
    EXPECT_EQ(moved->forward(), Vector3::right());
}

TEST_F(Transforms, WorldAndLocalRoundTrip) {
    engine::Node* a = Node("a");
    a->setLocalPosition({3, -1, 2});
    a->setLocalEulerAngles({10, 40, -20});
    // Unequal scales make the order of scaling and rotating count, so an inverse that undid them
    // in the wrong order would miss the starting point.
    a->setLocalScale({1, 2, 3});
    engine::Node* b = Node("b", a);
    b->setLocalPosition({0.5f, 4, -2});
    b->setLocalEulerAngles({-35, 120, 5});
    b->setLocalScale({0.5f, 0.5f, 2});
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7, 0.25f, 9}};
    for (Vector3 p : points) {
        const Vector3 back = b->TransformPoint(b->InverseTransformPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    const Quaternion world = Quaternion::Euler(15, 250, 30);
    b->setRotation(world);
    EXPECT_EQ(b->rotation(), world);
    b->setPosition({9, 8, 7});
    EXPECT_NEAR((b->position() - Vector3(9, 8, 7)).magnitude(), 0.0f, 1e-4f);
}
