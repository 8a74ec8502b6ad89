/*
 * Casts lines and rays through small scenes of unit boxes and checks which collider is met first,
 * how far away, and that layer masks leave colliders out. Later tests change the scene between a
 * step and a cast, or between two casts, and expect the answer to follow without another step. One
 * test turns this round and checks that a step after a cast still picks up later changes. The last
 * covers the layer name table from which masks are built.
 */
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestScene.h"

#include <functional>

using namespace engine;

namespace {

class QueryTest : public TestScene {
protected:
    // Gravity is off for a block with a body, so it stays where it was placed over a step and the
    // expected distances hold. The collider keeps its default size of 1, so a block centred at z =
    // 3 has its near face at z = 2.5.
    engine::Node* Block(const std::string& name, Vector3 at, int layer, bool body = false) {
        engine::Node* n = Node(name);
        n->setPosition(at);
        n->setLayer(layer);
        if (body) n->AddComponent<Rigidbody>(Rigidbody::Def{.useGravity = false});
        n->AddComponent<BoxCollider>();
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(QueryTest, LinecastHitsTheFirstColliderOnItsLayersOnly) {
    LayerMask::SetLayerName(11, "Car");
    LayerMask::SetLayerName(9, "Wall");
    Block("wall", {0, 0, 3}, 9);
    Block("car", {0, 0, 6}, 11, true);
    struct Case {
        int mask;
        const char* hit; // nullptr: nothing
        float distance;
    };
    // With both layers in the mask the nearer wall wins; with the car's layer alone the cast
    // passes through the wall to 6 - 0.5 = 5.5. A name that has no layer adds no bit, which leaves
    // a mask of 0 that matches nothing.
    const Case cases[] = {
        {Physics::AllLayers, "wall", 2.5f},
        {LayerMask::GetMask("Car"), "car", 5.5f},
        {LayerMask::GetMask("Wall", "Car"), "wall", 2.5f},
        {LayerMask::GetMask("Nothing"), nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Linecast({0, 0, 0}, {0, 0, 10}, hit, c.mask);
        ASSERT_EQ(got, c.hit != nullptr) << "mask " << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->node().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.point, Vector3(0, 0, c.distance));
        EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    }
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2}, Physics::AllLayers)) << "stops short of the wall";
}

TEST_F(QueryTest, QueriesSeeTheSceneAsItStandsBetweenSteps) {
    engine::Node* car = Block("car", {0, 0, 6}, 0, true);
    Steps(1);
    // No step follows this move, so the query itself must bring the world up to date: the new
    // place gives 1.5 - 0.5 = 1.0, the place from the last step would give 5.5.
    car->setPosition({0, 0, 1.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    car->setLayer(4);
    // The mask holds every bit except that of layer 4, so the car drops out and nothing else is
    // there to hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1 << 4)));
}

// Casts between two steps share one sync as long as nothing changes between them: each change
// here comes between two casts of one frame, and the second cast must see it.
TEST_F(QueryTest, EachCastSeesWhateverChangedSinceTheCastBefore) {
    struct Case {
        const char* what;
        std::function<void(engine::Node& wall, engine::Node& car)> poke;
        const char* hit;
        float distance;
    };
    const Case cases[] = {
        {"wall moved",
         [](engine::Node& wall, engine::Node&) {
             wall.setPosition({0, 0, 4});
         },
         "wall", 3.5f},
        {"a node above moved",
         [](engine::Node& wall, engine::Node&) {
             wall.parent()->setPosition({0, 0, 1});
         },
         "wall", 3.5f},
        {"given a new parent",
         [this](engine::Node& wall, engine::Node&) {
             engine::Node* shelf = Node("shelf");
             shelf->setPosition({0, 0, -1});
             // Passing false keeps the local position: local z = 3 under a shelf at -1 puts the
             // wall at z = 2 and its face at 1.5. Keeping the world position would leave the
             // distance at 2.5, the same as if the change had been missed.
             wall.SetParent(shelf, false);
         },
         "wall", 1.5f},
        {"resized",
         [](engine::Node& wall, engine::Node&) {
             // A depth of 3 reaches 1.5 towards the origin from z = 3, so the face moves although
             // the node does not.
             wall.GetComponent<BoxCollider>()->setSize({1, 1, 3});
         },
         "wall", 1.5f},
        {"on another layer", [](engine::Node& wall, engine::Node&) { wall.setLayer(4); }, "car", 5.5f},
        {"switched off",
         [](engine::Node& wall, engine::Node&) { wall.GetComponent<BoxCollider>()->setEnabled(false); },
         "car", 5.5f},
        {"a body moved in front",
         [](engine::Node&, engine::Node& car) {
             car.setPosition({0, 0, 1.5f});
         },
         "car", 1.0f},
        {"a collider came",
         [this](engine::Node&, engine::Node&) {
             Block("post", {0, 0, 2}, 0);
         },
         "post", 1.5f},
    };
    const int mask = ~(1 << 4);
    for (const Case& c : cases) {
        SetUp();
        engine::Node* holder = Node("holder");
        engine::Node* wall = Block("wall", {0, 0, 3}, 0);
        wall->SetParent(holder);
        engine::Node* car = Block("car", {0, 0, 6}, 0, true);
        Steps(1);
        RaycastHit hit;
        // This cast makes the world current, so the second one can be right only if the poke is
        // noticed as a change.
        ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, hit, mask));
        ASSERT_EQ(hit.collider->node().name(), "wall") << c.what;
        c.poke(*wall, *car);
        ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 10}, hit, mask)) << c.what;
        EXPECT_EQ(hit.collider->node().name(), c.hit) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        TearDown();
    }
}

// A cast between two steps syncs the bodies awake in the first: what changes after the cast
// still counts at the next step's start.
TEST_F(QueryTest, AStepAfterACastStartsFromWhatChangedSinceTheCast) {
    Block("wall", {0, 0, 0}, 0);
    engine::Node* car = Block("car", {-3, 0, 0}, 0, true);
    auto* recorder = car->AddComponent<physics_test::Recorder>(&log, "car");
    car->GetComponent<Rigidbody>()->setVelocity({5, 0, 0});
    Steps(1);
    car->setPosition({-1, 0, 0}); // face to face with the wall
    // The cast must come between the move and the velocity change. It syncs the car while its
    // speed is still 5, and the step has to take up the zero set afterwards; a stale velocity
    // would show in the recorded contact.
    EXPECT_TRUE(Physics::Linecast({-5, 0.2f, 0.2f}, {5, 0.2f, 0.2f}));
    car->GetComponent<Rigidbody>()->setVelocity(Vector3::zero());
    Steps(1);
    EXPECT_EQ(physics_test::Drain(log), "car:Hit:wall");
    EXPECT_EQ(recorder->last.relativeVelocity, Vector3::zero()) << "stopped before the step began";
}

TEST_F(QueryTest, LayerNamesAreAClassLevelTableResetByANewScene) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    LayerMask::SetLayerName(11, "Car");
    LayerMask::SetLayerName(12, "Wall");
    struct Case {
        std::string_view name;
        int layer;
    };
    // Lookup minds upper and lower case, and an unknown name gives -1.
    const Case cases[] = {{"Car", 11}, {"Wall", 12}, {"car", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::LayerToName(11), "Car");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Car", "Wall", "Missing"), (1 << 11) | (1 << 12));
    // Layers are bits of an int mask, so 31 is the highest that can be named.
    EXPECT_THROW(LayerMask::SetLayerName(32, "Over"), std::out_of_range);
    // Constructing a scene is enough to drop the names set above, while the built-in ones remain.
    Scene fresh;
    EXPECT_EQ(LayerMask::NameToLayer("Car"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
}

} // namespace
