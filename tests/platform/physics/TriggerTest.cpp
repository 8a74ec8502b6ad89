/*
 * Moves, disables, destroys and relayers boxes around trigger zones and checks exactly which
 * Enter, Stay, Exit and Hit reactions are delivered, and in what order. Recorders write into one
 * log shared by the whole fixture, so a drained log is a single string that shows the order across
 * nodes as well as on each one. A test sets up its scene, runs steps and compares that string.
 * Tests that loop over cases call SetUp and TearDown themselves, so that a case does not inherit
 * the nodes or layer settings of the one before.
 */
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestKit.h"
#include "tests/support/TestScene.h"

#include <functional>
#include <string>

using namespace engine;
using physics_test::Drain;
using physics_test::Recorder;

namespace {

class TriggerTest : public TestScene {
protected:
    // A unit trigger box at the origin that records what reaches it.
    engine::Node* Zone(const std::string& name = "zone", Vector3 at = {}) {
        engine::Node* zone = Node(name);
        zone->setPosition(at);
        zone->AddComponent<BoxCollider>(BoxCollider::Def{.isTrigger = true});
        zone->AddComponent<Recorder>(&log, name);
        return zone;
    }
    // A kinematic unit box, moved by code between steps.
    engine::Node* Mover(const std::string& name = "mover", Vector3 at = {-3, 0, 0}) {
        // The body is what makes a mover report against a static zone, and being kinematic it
        // stays where the test puts it instead of falling. The recorder's label equals the node
        // name, so both halves of a pair can be matched in the log.
        engine::Node* mover = Node(name);
        mover->setPosition(at);
        mover->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
        mover->AddComponent<BoxCollider>();
        mover->AddComponent<Recorder>(&log, name);
        return mover;
    }

    std::vector<std::string> log;
};

TEST_F(TriggerTest, BodyDrivenThroughZoneEntersStaysEveryStepAndExits) {
    Zone();
    engine::Node* mover = Mover();
    struct Step {
        float x;
        const char* expected;
    };
    // Unit boxes overlap while their centres are less than 1 apart.
    const Step steps[] = {
        {-2.0f, ""},
        {-0.75f, "zone:Enter:mover mover:Enter:zone zone:Stay:mover mover:Stay:zone"},
        {-0.25f, "zone:Stay:mover mover:Stay:zone"},
        {0.5f, "zone:Stay:mover mover:Stay:zone"},
        {1.25f, "zone:Exit:mover mover:Exit:zone"},
        {2.0f, ""},
        {0.0f, "zone:Enter:mover mover:Enter:zone zone:Stay:mover mover:Stay:zone"},
    };
    // The step that brings an Enter also brings the first Stay, and the step that brings an Exit
    // has no Stay. The last row jumps back in from outside to show that an ended overlap starts
    // again with Enter.
    for (const Step& s : steps) {
        mover->setPosition({s.x, 0, 0});
        Steps(1);
        EXPECT_EQ(Drain(log), s.expected) << "mover at x = " << s.x;
    }
}

// A body asleep in zones goes on reporting its Stays in their places among those of pairs still
// awake, until it wakes and leaves or loses its body.
TEST_F(TriggerTest, ABodyAsleepInZonesStaysUntilItWakesAndLeavesOrLosesItsBody) {
    // Pairs follow the order in which the colliders were created: a, crate, mover, c. The crate
    // therefore comes first in its pair with c but second in its pair with a. The two zones
    // overlap each other as well, but neither has a body, so that pair is absent.
    const char* const asleep = "a:Stay:crate crate:Stay:a a:Stay:mover mover:Stay:a "
                               "crate:Stay:c c:Stay:crate mover:Stay:c c:Stay:mover";
    struct Case {
        const char* what;
        std::function<void(engine::Node& crate)> end;
    };
    const Case cases[] = {
        {"pushed out",
         [](engine::Node& crate) {
             crate.GetComponent<Rigidbody>()->setVelocity({0, 0, 8});
         }},
        {"its body removed",
         [this](engine::Node& crate) { scene().Destroy(crate.GetComponent<Rigidbody>()); }},
    };
    for (const Case& c : cases) {
        SetUp();
        engine::Node* ground = Node("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>(BoxCollider::Def{.size = {40, 1, 40}});
        // Tall zones around the crate on the ground and the mover held clear above it.
        Zone("a", {0, 0.5f, 0})->setLocalScale({1, 6, 1});
        engine::Node* crate = Node("crate");
        crate->setPosition({0, 0.5f, 0});
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Recorder>(&log, "crate");
        Mover("mover", {0, 2.5f, 0});
        // Shifted by 0.3, this zone still covers the crate and the mover. Being created last, it
        // places the sleeping crate's pairs on both sides of an awake one, so Stays that were
        // merely appended at the end would fail the comparison.
        Zone("c", {0.3f, 0.5f, 0})->setLocalScale({1, 6, 1});
        Steps(150);
        ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
        for (int i = 0; i < 3; ++i) {
            // On the first pass this throws away what was logged while the crate fell and settled,
            // including its Hit on the ground.
            Drain(log);
            Steps(1);
            EXPECT_EQ(Drain(log), asleep) << c.what;
        }
        // The push carries the crate out of zones that are 1 deep in z. Destroying the body leaves
        // the crate's collider in place, yet the overlap still ends with an Exit, because the pair
        // no longer has a body on either side.
        c.end(*crate);
        Steps(30);
        const std::string after = Drain(log);
        // The exits fall somewhere within the 30 steps, among the mover's Stays, so they are
        // searched for instead of compared as a whole.
        EXPECT_NE(after.find("a:Exit:crate crate:Exit:a"), std::string::npos) << c.what << ": " << after;
        EXPECT_NE(after.find("crate:Exit:c c:Exit:crate"), std::string::npos) << c.what << ": " << after;
        Steps(1);
        // The mover's own pairs must have come through the crate's departure untouched.
        EXPECT_EQ(Drain(log), "a:Stay:mover mover:Stay:a mover:Stay:c c:Stay:mover") << c.what;
        TearDown();
    }
}

TEST_F(TriggerTest, ReactionsReachTheBodyNodeOfAChildCollider) {
    Zone();
    engine::Node* vehicle = Node("vehicle");
    vehicle->setPosition({-3, 0, 0});
    vehicle->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
    vehicle->AddComponent<Recorder>(&log, "vehicle");
    // The sensor has a collider but no body of its own, so it belongs to the vehicle's body. The
    // zone is told of the sensor, the collider's node, while the reaction goes to the sensor first
    // and then to the vehicle.
    engine::Node* sensor = Node("sensor", vehicle);
    sensor->AddComponent<BoxCollider>(BoxCollider::Def{.isTrigger = true});
    sensor->AddComponent<Recorder>(&log, "sensor");

    vehicle->setPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Drain(log), "zone:Enter:sensor sensor:Enter:zone vehicle:Enter:zone "
                          "zone:Stay:sensor sensor:Stay:zone vehicle:Stay:zone");
}

TEST_F(TriggerTest, OnlyPairsWithABodyReport) {
    struct Case {
        const char* name;
        bool body; // the second box has a kinematic body
        bool secondIsTrigger;
        const char* expected;
    };
    // One body in the pair is enough, and two triggers report like a trigger and a solid.
    const Case cases[] = {
        {"static solid in static trigger", false, false, ""},
        {"static trigger in static trigger", false, true, ""},
        {"body solid in static trigger", true, false, "zone:Enter:other other:Enter:zone"},
        {"body trigger in static trigger", true, true, "zone:Enter:other other:Enter:zone"},
    };
    for (const Case& c : cases) {
        SetUp();
        Zone();
        engine::Node* other = Node("other");
        other->setPosition({0.5f, 0, 0});
        if (c.body) other->AddComponent<Rigidbody>(Rigidbody::Def{.isKinematic = true});
        other->AddComponent<BoxCollider>(BoxCollider::Def{.isTrigger = c.secondIsTrigger});
        other->AddComponent<Recorder>(&log, "other");
        Steps(1);
        // Only the Enter lines are kept, since the same step also logs Stays that do not matter
        // here.
        std::string enters;
        for (const std::string& line : log)
            if (line.find(":Enter:") != std::string::npos) enters += (enters.empty() ? "" : " ") + line;
        // The log belongs to the fixture and not to the scene, so leftovers would count in the
        // next case.
        log.clear();
        EXPECT_EQ(enters, c.expected) << c.name;
        TearDown();
    }
}

TEST_F(TriggerTest, EndingAnOverlapByLeavingPlayIsSilentAndComingBackEntersAgain) {
    enum class Way { DisableCollider, DeactivateNode, DisableZoneCollider };
    const Way ways[] = {Way::DisableCollider, Way::DeactivateNode, Way::DisableZoneCollider};
    for (Way way : ways) {
        SetUp();
        engine::Node* zone = Zone();
        engine::Node* mover = Mover("mover", {0.2f, 0, 0});
        Steps(2);
        log.clear();
        // The argument is the new enabled or active state: false takes one side out of play, true
        // brings it back.
        auto leave = [&](bool on) {
            if (way == Way::DisableCollider) mover->GetComponent<BoxCollider>()->setEnabled(on);
            if (way == Way::DeactivateNode) mover->SetActive(on);
            if (way == Way::DisableZoneCollider) zone->GetComponent<BoxCollider>()->setEnabled(on);
        };
        leave(false);
        Steps(3);
        // Neither side gets an Exit, unlike when a box moves out of the zone.
        EXPECT_EQ(Drain(log), "") << "way " << static_cast<int>(way);
        leave(true);
        Steps(1);
        // Pairs report in the order their colliders joined the world, so the zone that came
        // back is now the second of the pair.
        const char* expected = way == Way::DisableZoneCollider
                                   ? "mover:Enter:zone zone:Enter:mover mover:Stay:zone zone:Stay:mover"
                                   : "zone:Enter:mover mover:Enter:zone zone:Stay:mover mover:Stay:zone";
        EXPECT_EQ(Drain(log), expected) << "way " << static_cast<int>(way);
        TearDown();
    }
}

TEST_F(TriggerTest, DestroyingAnOverlappingNodeGivesNoExit) {
    Zone();
    engine::Node* mover = Mover("mover", {0.2f, 0, 0});
    Steps(1);
    log.clear();
    scene().Destroy(mover); // takes effect at the end of the frame
    Steps(4);
    // One Stay pair comes from the frame in which the mover is still there; the three frames after
    // it add nothing, not even an Exit.
    EXPECT_EQ(Drain(log), "zone:Stay:mover mover:Stay:zone");
}

TEST_F(TriggerTest, LayerMatrixDecidesWhichLayersMeet) {
    struct Case {
        int zoneLayer, moverLayer;
        int ignoreA, ignoreB; // pair of layers set to ignore each other (-1: none)
        bool reports;
    };
    // The rows cover the default, an ignored pair given in either order, a layer that ignores
    // itself, and an ignored pair 8 and 10 that must leave 8 and 9 meeting.
    const Case cases[] = {
        {0, 0, -1, -1, true},  {0, 11, -1, -1, true}, {0, 11, 0, 11, false},
        {11, 0, 0, 11, false}, {8, 8, 8, 8, false},   {8, 9, 8, 10, true},
    };
    for (const Case& c : cases) {
        SetUp();
        engine::Node* zone = Zone();
        engine::Node* mover = Mover("mover", {0.2f, 0, 0});
        zone->setLayer(c.zoneLayer);
        mover->setLayer(c.moverLayer);
        if (c.ignoreA >= 0) Physics::IgnoreLayerCollision(c.ignoreA, c.ignoreB);
        Steps(1);
        EXPECT_EQ(!Drain(log).empty(), c.reports) << c.zoneLayer << " vs " << c.moverLayer;
        TearDown();
    }
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 11)) << "a new scene forgets the matrix";
}

TEST_F(TriggerTest, ChangingLayerOrTriggerFlagMidOverlapTakesEffectNextStep) {
    engine::Node* zone = Zone();
    engine::Node* mover = Mover("mover", {0.2f, 0, 0});
    Steps(1);
    log.clear();
    // The mover is still on layer 0 here, so this alone does not part the two; the change of layer
    // on the next line does. Such a filtered overlap ends with an Exit, whereas a disabled
    // collider ends silently.
    Physics::IgnoreLayerCollision(0, 11);
    mover->setLayer(11);
    Steps(1);
    EXPECT_EQ(Drain(log), "zone:Exit:mover mover:Exit:zone");
    mover->setLayer(0);
    // With the layers meeting again and the zone solid, the same overlap counts as a collision and
    // gives a Hit. Turning the flag back on starts a new trigger overlap with Enter, and no Exit
    // is reported for the collision.
    zone->GetComponent<BoxCollider>()->setIsTrigger(false);
    Steps(1);
    EXPECT_EQ(Drain(log), "zone:Hit:mover mover:Hit:zone");
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    Steps(1);
    EXPECT_EQ(Drain(log), "zone:Enter:mover mover:Enter:zone zone:Stay:mover mover:Stay:zone");
}

TEST_F(TriggerTest, ColliderSizeFollowsWorldScale) {
    engine::Node* zone = Zone();
    zone->setLocalScale({3, 3, 3}); // half-size 1.5
    engine::Node* mover = Mover("mover", {1.9f, 0, 0});
    Steps(1);
    EXPECT_NE(Drain(log), "") << "1.9 apart overlaps 1.5 + 0.5";
    // The size is multiplied by the node's scale: 0.5 * 3 = 1.5 wide. The boxes now reach 0.75 +
    // 0.5 = 1.25 towards each other, just short of the 1.3 between their centres.
    zone->GetComponent<BoxCollider>()->setSize({0.5f, 1, 1}); // half-size 0.75
    mover->setPosition({1.3f, 0, 0});
    Steps(1);
    EXPECT_EQ(Drain(log), "zone:Exit:mover mover:Exit:zone");
    const Bounds b = zone->GetComponent<BoxCollider>()->bounds();
    EXPECT_EQ(b.size(), Vector3(1.5f, 3, 3));
}

TEST_F(TriggerTest, ReactionsMayDisableDestroyAndReparentWhileDeliveryGoesOn) {
    engine::Node* zone = Zone();
    // Ten units across, the zone holds all three movers, which stand 3 apart so that they do not
    // touch one another.
    zone->setLocalScale({10, 10, 10});
    engine::Node* first = Mover("first", {0, 0, -3});
    engine::Node* second = Mover("second", {0, 0, 0});
    engine::Node* third = Mover("third", {0, 0, 3});
    engine::Node* shelf = Node("shelf");
    // The callback runs inside the zone's own Enter, after its log line is written and before the
    // mover hears of the zone. Each change therefore lands in the middle of a delivery: disabling
    // acts at once, while Destroy waits for the end of the frame, so the second mover still gets
    // its Stay.
    zone->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
        if (&other.node() == first) other.setEnabled(false);
        if (&other.node() == second) scene().Destroy(second);
        if (&other.node() == third) third->SetParent(shelf);
    };
    Steps(1);
    const std::string got = Drain(log);
    // The disabled collider's pending reactions are dropped; the others are delivered in full.
    EXPECT_EQ(got.find("first:"), std::string::npos) << got;
    // The zone's Enter for the first mover is already in the log, so the check looks at the Stay
    // that would have followed.
    EXPECT_EQ(got.find("zone:Stay:first"), std::string::npos) << got;
    EXPECT_NE(got.find("second:Stay:zone"), std::string::npos) << got;
    EXPECT_NE(got.find("third:Stay:zone"), std::string::npos) << got;
    Steps(2);
    // Only the third mover is left. Its new parent neither ends nor restarts the overlap, and the
    // two that are gone leave no Exit behind.
    EXPECT_EQ(Drain(log), "zone:Stay:third third:Stay:zone zone:Stay:third third:Stay:zone");
}

// Throws from Enter alone, so one overlap beginning gives exactly one exception.
class Thrower : public Component {
    ENGINE_COMPONENT(Thrower)
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(TriggerTest, AThrowingReactionIsCaughtAndTheRestAreDelivered) {
    // With this off the scene counts the exception instead of passing it on to the test.
    scene().rethrowExceptions = false;
    engine::Node* zone = Zone();
    // Added after the zone's recorder, whose Enter line is expected in the log too. The mover's
    // Enter and both Stays show that delivery goes on past the throw.
    zone->AddComponent<Thrower>();
    Mover("mover", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(scene().exceptionCount(), 1);
    EXPECT_EQ(Drain(log), "zone:Enter:mover mover:Enter:zone zone:Stay:mover mover:Stay:zone");
}

} // namespace
