#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestScene.h"

#include <cstdint>
#include <cstring>
#include <functional>

using namespace engine;
using physics_test::Drain;
using physics_test::Recorder;

namespace {

class BodyTest : public TestScene {
protected:
    // A wide static slab whose top face is at y = 0.
    engine::Node* Ground() {
        engine::Node* ground = Node("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(BoxCollider::Def{.size = {40, 1, 40}});
        return ground;
    }
    engine::Node* Box(const std::string& name, Vector3 at, Rigidbody::Def def = {}) {
        engine::Node* box = Node(name);
        box->setPosition(at);
        box->AddComponent<Rigidbody>(def);
        box->AddComponent<BoxCollider>();
        return box;
    }
    std::vector<std::string> log;
};

TEST_F(BodyTest, ABoxDroppedFromThreeUnitsComesToRestWithVelocityExactlyZero) {
    Ground();
    engine::Node* box = Box("box", {0, 3, 0});
    box->AddComponent<Recorder>(&log, "box");
    auto* body = box->GetComponent<Rigidbody>();
    Steps(10);
    EXPECT_LT(body->velocity().y, -1.0f) << "it falls";
    int steps = 10;
    while (body->velocity() != Vector3::zero() && steps < 300) {
        Steps(1);
        ++steps;
    }
    EXPECT_LT(steps, 300) << "at rest within six seconds";
    const Vector3 v = body->velocity();
    EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(box->position().y, 0.5f, 0.05f);
    EXPECT_EQ(Drain(log), "box:Hit:ground") << "one contact began, however long it rests";
    const Collision& hit = box->GetComponent<Recorder>()->last;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "pointing from the ground toward the box";
    EXPECT_LT(hit.relativeVelocity.y, -3.0f);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(BodyTest, GravityOffAndVelocityWritesAreHonoured) {
    engine::Node* box = Box("box", {0, 0, 0}, {.useGravity = false});
    auto* body = box->GetComponent<Rigidbody>();
    body->setVelocity({2, 0, 0});
    EXPECT_EQ(body->velocity(), Vector3(2, 0, 0));
    Steps(50);
    EXPECT_NEAR(box->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(box->position().y, 0.0f, 1e-5f);
    body->setUseGravity(true);
    Steps(5);
    EXPECT_LT(body->velocity().y, 0.0f);
}

TEST_F(BodyTest, ANodeMovedByCodeIsPlacedNotThrown) {
    engine::Node* box = Box("box", {0, 0, 0}, {.useGravity = false});
    auto* body = box->GetComponent<Rigidbody>();
    Steps(1);
    box->setPosition({5, 2, 0});
    Steps(1);
    EXPECT_EQ(box->position(), Vector3(5, 2, 0));
    EXPECT_EQ(body->velocity(), Vector3::zero());
}

// A body at rest is left alone by the world until something changes it; whatever does, through
// its node, a node above, one of its colliders, its body or the world's gravity, the next step
// sees it.
TEST_F(BodyTest, ASleepingBodyIsSeenAgainWhateverChangesIt) {
    struct Case {
        const char* what;
        std::function<void(engine::Node& box, engine::Node& holder)> poke;
        float above; // the box's height a fifth of a second later
    };
    const Case cases[] = {
        {"moved by code",
         [](engine::Node& box, engine::Node&) {
             box.setPosition({0, 3, 0});
         },
         2.5f},
        {"a node above moved",
         [](engine::Node&, engine::Node& holder) {
             holder.setPosition({0, 3, 0});
         },
         2.5f},
        {"scaled",
         [](engine::Node& box, engine::Node&) {
             box.setLocalScale({1, 3, 1});
         },
         1.2f},
        {"collider resized",
         [](engine::Node& box, engine::Node&) {
             box.GetComponent<BoxCollider>()->setSize({1, 3, 1});
         },
         1.2f},
        {"a collider of its own moved",
         [](engine::Node& box, engine::Node&) {
             box.GetChild(0)->setLocalPosition({0, -0.75f, 0});
         },
         0.8f},
        {"pushed",
         [](engine::Node& box, engine::Node&) {
             box.GetComponent<Rigidbody>()->setVelocity({0, 6, 0});
         },
         0.8f},
        {"gravity turned over",
         [](engine::Node&, engine::Node&) {
             Physics::setGravity({0, 9.81f, 0});
         },
         0.6f},
    };
    for (const Case& c : cases) {
        SetUp();
        Ground();
        engine::Node* holder = Node("holder");
        engine::Node* box = Box("box", {0, 0.5f, 0});
        box->SetParent(holder);
        // Inside the box until moved.
        engine::Node* foot = Node("foot", box);
        foot->AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.5f, 0.5f, 0.5f}});
        Steps(150);
        ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping()) << c.what;
        c.poke(*box, *holder);
        Steps(10);
        EXPECT_GT(box->position().y, c.above) << c.what;
        Physics::setGravity({0, Physics::kDefaultGravityY, 0});
        TearDown();
    }
}

TEST_F(BodyTest, KinematicBodyFollowsItsNodeAndPushesDynamicOnes) {
    engine::Node* pusher = Box("pusher", {-2, 0.5f, 0}, {.isKinematic = true});
    engine::Node* crate = Box("crate", {0, 0.5f, 0}, {.useGravity = false});
    for (int i = 0; i < 50; ++i) {
        pusher->Translate({0.05f, 0, 0}, true);
        Steps(1);
    }
    EXPECT_NEAR(pusher->position().x, 0.5f, 1e-4f) << "the kinematic body goes exactly where it is put";
    EXPECT_GT(crate->position().x, 1.2f) << "and shoves the crate ahead of it";
}

TEST_F(BodyTest, ABodyUnderAnotherBodyRidesAlongUnsimulatedUntilItLeaves) {
    engine::Node* truck = Box("truck", {0, 0, 0}, {.useGravity = false});
    auto* truckBody = truck->GetComponent<Rigidbody>();
    engine::Node* piece = Box("piece", {0, 3, 0});
    auto* pieceBody = piece->GetComponent<Rigidbody>();
    Steps(5);
    ASSERT_LT(pieceBody->velocity().y, 0.0f);

    piece->SetParent(truck);
    piece->setLocalPosition({0, 2, 0});
    truckBody->setVelocity({3, 0, 0});
    for (int i = 0; i < 25; ++i) {
        Steps(1);
        EXPECT_EQ(pieceBody->velocity(), Vector3::zero());
        EXPECT_TRUE(pieceBody->isRiding());
    }
    EXPECT_NEAR(truck->position().x, 1.5f, 1e-3f);
    EXPECT_EQ(piece->position(), truck->position() + Vector3(0, 2, 0)) << "rides, does not fall";

    piece->SetParent(nullptr);
    Steps(5);
    EXPECT_FALSE(pieceBody->isRiding());
    EXPECT_LT(pieceBody->velocity().y, 0.0f) << "simulated again";
}

// A node given a new parent takes everything under it along, however deep: a body two levels
// down rides its new carrier, and a collider two levels down belongs to the new body (a static
// one meeting a static zone reports nothing; one on a body does, to the body's node).
TEST_F(BodyTest, WhatHangsDeepUnderAReparentedNodeGoesWithItsNewBody) {
    engine::Node* truck = Box("truck", {0, 0, 0}, {.useGravity = false});
    truck->AddComponent<Recorder>(&log, "truck");
    engine::Node* zone = Node("zone");
    zone->setPosition({20, 0, 0});
    zone->AddComponent<BoxCollider>(BoxCollider::Def{.size = {6, 6, 6}, .isTrigger = true});
    engine::Node* group = Node("group");
    group->setPosition({20, 0, 0});
    engine::Node* mid = Node("mid", group);
    engine::Node* sensor = Node("sensor", mid);
    sensor->AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.5f, 0.5f, 0.5f}, .isTrigger = true});
    engine::Node* piece = Box("piece", {20, 2, 0});
    piece->SetParent(mid);
    auto* pieceBody = piece->GetComponent<Rigidbody>();
    Steps(3);
    ASSERT_LT(pieceBody->velocity().y, 0.0f);
    EXPECT_EQ(Drain(log), "");

    group->SetParent(truck);
    const Vector3 offset = piece->position() - truck->position();
    truck->GetComponent<Rigidbody>()->setVelocity({3, 0, 0});
    Steps(25);
    EXPECT_TRUE(pieceBody->isRiding());
    EXPECT_EQ(pieceBody->velocity(), Vector3::zero());
    EXPECT_NEAR(truck->position().x, 1.5f, 1e-3f);
    const Vector3 now = piece->position() - truck->position();
    EXPECT_NEAR(now.x, offset.x, 1e-4f);
    EXPECT_NEAR(now.y, offset.y, 1e-4f) << "rides, does not fall";
    const std::string reports = Drain(log);
    EXPECT_EQ(reports.rfind("truck:Enter:zone truck:Stay:zone truck:Stay:zone", 0), 0u) << reports;

    group->SetParent(nullptr);
    Steps(5);
    EXPECT_FALSE(pieceBody->isRiding());
    EXPECT_LT(pieceBody->velocity().y, 0.0f) << "simulated again";
    EXPECT_EQ(Drain(log).find("Stay"), std::string::npos) << "the sensor is static again";
}

TEST_F(BodyTest, BodiesCanBeAddedAndRemovedWhilePlaying) {
    Ground();
    engine::Node* piece = Node("piece");
    piece->setPosition({0, 2, 0});
    piece->AddComponent<BoxCollider>();
    Steps(5);
    EXPECT_EQ(piece->position(), Vector3(0, 2, 0)) << "a collider alone is static";
    auto* body = piece->AddComponent<Rigidbody>();
    Steps(5);
    EXPECT_LT(piece->position().y, 2.0f);
    EXPECT_EQ(piece->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    scene().Destroy(body);
    Steps(1);
    const float y = piece->position().y;
    Steps(5);
    EXPECT_EQ(piece->position().y, y) << "static again once the body is gone";
    EXPECT_EQ(piece->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(BodyTest, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
    engine::Node* cart = Node("cart");
    auto* body = cart->AddComponent<Rigidbody>(Rigidbody::Def{.useGravity = false});
    cart->AddComponent<BoxCollider>(BoxCollider::Def{.center = {0, 1, 0}, .size = {2, 2, 2}});
    EXPECT_EQ(body->centerOfMass(), Vector3(0, 1, 0));
    const Vector3 c = body->centerOfMass();
    body->setCenterOfMass({c.x, -2.5f, c.z});
    EXPECT_EQ(body->centerOfMass(), Vector3(0, -2.5f, 0));
    Steps(3);
    EXPECT_EQ(cart->position(), Vector3::zero()) << "moving the centre does not move the node";
}

// Bit-exact state of every body, folded into one number.
std::uint64_t HashBodies(Scene& scene) {
    std::uint64_t h = 1469598103934665603ull;
    auto fold = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (Rigidbody* body : scene.FindObjectsOfType<Rigidbody>()) {
        const Vector3 p = body->node().position();
        const Quaternion q = body->node().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) fold(f);
    }
    return h;
}

std::uint64_t RunPile() {
    Scene scene;
    engine::Node* ground = scene.CreateNode("ground");
    ground->setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>(BoxCollider::Def{.size = {40, 1, 40}});
    for (int i = 0; i < 24; ++i) {
        engine::Node* box = scene.CreateNode("box");
        box->setPosition({static_cast<float>(i % 4) * 0.7f - 1.0f, 1.0f + static_cast<float>(i) * 0.6f,
                          static_cast<float>(i % 3) * 0.5f - 0.5f});
        box->setEulerAngles({static_cast<float>(i) * 7.0f, static_cast<float>(i) * 13.0f, 0});
        box->AddComponent<Rigidbody>(Rigidbody::Def{.mass = 1.0f + static_cast<float>(i % 3)});
        if (i % 2)
            box->AddComponent<SphereCollider>();
        else
            box->AddComponent<BoxCollider>();
    }
    engine::Node* sweeper = scene.CreateNode("sweeper");
    sweeper->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
    sweeper->AddComponent<BoxCollider>(BoxCollider::Def{.size = {0.5f, 1, 6}});
    for (int i = 0; i < 200; ++i) {
        sweeper->setPosition({-4.0f + static_cast<float>(i) * 0.04f, 0.5f, 0});
        scene.RunFrame(0.02f);
    }
    return HashBodies(scene);
}

TEST(PhysicsDeterminism, AFixedSceneSteppedTwoHundredTimesHashesToTheRecordedValue) {
    const std::uint64_t first = RunPile();
    EXPECT_EQ(RunPile(), first) << "same inputs, same results";
    // Recorded from this build; a change here means the simulation itself changed. Recorded anew
    // when the broadphase began finding new pairs once per step instead of at every move (the
    // solver gets its pairs in another order), and when a body of one collider began handing
    // Bullet that shape bare instead of inside a compound (box and sphere meet by their own
    // algorithms, not through the compound's), and when the game began linking its own sinf,
    // powf and the rest in place of the C library's (Bullet turns bodies with them).
    EXPECT_EQ(first, 8506814350847640504ull);
}

} // namespace

namespace {

// The way cargo lives: it falls as a body, settles, loses its body and becomes a trigger on the
// default layer, is met by the loader's trigger, rides on the loader, and is dropped again.
TEST_F(BodyTest, CargoPieceSettlesBecomesATriggerAndRidesOnTheLoader) {
    Ground();
    engine::Node* piece = Box("piece", {0, 1, 0});
    piece->setLayer(11);
    piece->AddComponent<Recorder>(&log, "piece");
    auto* body = piece->GetComponent<Rigidbody>();
    Steps(200);
    ASSERT_EQ(body->velocity(), Vector3::zero());
    scene().Destroy(body);
    piece->GetComponent<BoxCollider>()->setIsTrigger(true);
    piece->setLayer(0);
    Steps(2); // the body goes at the end of the first frame
    log.clear();

    engine::Node* loader = Box("loader", {-5, 0.6f, 0}, {.isKinematic = true});
    engine::Node* sensor = Node("sensor", loader);
    sensor->AddComponent<BoxCollider>(BoxCollider::Def{.size = {2, 1, 2}, .isTrigger = true});
    loader->setPosition({-1.2f, 0.6f, 0});
    Steps(1);
    EXPECT_EQ(Drain(log), "piece:Enter:sensor piece:Stay:sensor");

    piece->SetParent(loader);
    piece->setLocalPosition({0, 2, 0});
    Steps(1);
    EXPECT_EQ(piece->GetComponent<BoxCollider>()->attachedRigidbody(), loader->GetComponent<Rigidbody>());
    for (int i = 0; i < 10; ++i) {
        loader->Translate({0.1f, 0, 0}, true);
        Steps(1);
    }
    EXPECT_EQ(piece->position(), loader->position() + Vector3(0, 2, 0));
}

} // namespace
