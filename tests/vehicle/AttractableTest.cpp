/*
 * Drops fragments and settled pieces near a loader and checks what becomes of them: removed for
 * size, settled, or picked up. A contact with the loader makes the piece a child of the loader,
 * raises the shared LoadCarManager::carCount and starts a flight along a curve into a slot above
 * the marker. Most pick-up tests park the loader at x = 50, let one step pass and then set it down
 * on the pieces, so that the contact begins at a known moment.
 */
#include "vehicle/Attractable.h"

#include "tests/vehicle/VehicleScene.h"
#include "vehicle/LoadCarManager.h"

#include <vector>

using engine::Vector3;

namespace {

class AttractableTest : public VehicleScene {
protected:
    // A loader with a trigger volume and one car marker whose bottom slot is (0, 2, 0).
    void Loader(Vector3 position = {}) {
        Build([&] {
            // The box reaches 2 units from the loader's centre on each axis. Gravity is off so
            // that the loader stays where a test puts it.
            loader = Box("Player", "Player", position, {4, 4, 4}, true);
            loader->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
            engine::Node* debris = Node("Debris", loader);
            // The marker's position is local to the loader, and so is the slot derived from it.
            Node("m", debris)->setLocalPosition({0, 1, 0});
            loader->AddComponent<LoadCarManager>()->loadDebrisTrans = debris;
        });
    }
    // A fragment as the crusher leaves it: mesh, solid box, its own body; `size` is its mesh's.
    Attractable* Fragment(Vector3 position, Vector3 size = {1, 1, 1}, bool gravity = false) {
        engine::Node* n = Node("fragment");
        n->setTag("Car");
        n->setLayer(11);
        n->setLocalPosition(position);
        n->AddComponent<engine::MeshFilter>(BoxMesh(size));
        n->AddComponent<engine::MeshRenderer>(engine::Material::Create());
        n->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = gravity});
        // The collider stays a unit cube whatever the mesh size, so a size check that read the
        // collider would fail the size test.
        n->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.size = {1, 1, 1}});
        // Added last, when the mesh, body and collider it works with are already on the node.
        return n->AddComponent<Attractable>();
    }
    // A fragment that has already settled: a still trigger with no body.
    Attractable* SettledFragment(Vector3 position) {
        engine::Node* n = Node("settled");
        n->setTag("Car");
        n->setLocalPosition(position);
        n->AddComponent<engine::MeshFilter>(BoxMesh({1, 1, 1}));
        n->AddComponent<engine::MeshRenderer>(engine::Material::Create());
        n->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.size = {1, 1, 1}, .isTrigger = true});
        auto* a = n->AddComponent<Attractable>();
        // Marks the piece as past its countdown, matching the trigger collider and the absent body
        // that settling would have produced.
        a->isCollect = false;
        return a;
    }
    // Null until Loader is called, so that call comes before any use.
    engine::Node* loader = nullptr;
};

} // namespace

TEST_F(AttractableTest, PiecesNoLargerThanTheLimitInEveryExtentAreDroppedAtOnce) {
    struct Case {
        Vector3 size;
        bool kept;
    };
    // One extent above the limit is enough to keep a piece: 0.1 by 0.1 by 2 stays, while 0.3 in
    // all three goes.
    const Case cases[] = {
        {{0.5f, 0.59f, 0.2f}, false}, {{0.5f, 0.61f, 0.2f}, true},
        {{0.5f, 0.6f, 0.2f}, true}, // the float nearest 0.6 lies above the double 0.6
        {{0.6f, 0.6f, 0.6f}, true},   {{0.3f, 0.3f, 0.3f}, false},
        {{0.1f, 0.1f, 2.0f}, true},
    };
    Loader();
    for (const Case& c : cases) {
        // At x = 20 the piece is far outside the loader's box, so no pick-up interferes.
        Attractable* piece = Fragment({20, 0, 0}, c.size);
        EXPECT_EQ(piece->size, c.size);
        EXPECT_EQ(piece->CheckSize(), c.kept) << c.size;
        // The reference turns empty when the node is destroyed. The raw pointer could not be
        // tested after the frame.
        engine::Ref<engine::Node> node = &piece->node();
        Frames(1);
        EXPECT_EQ(static_cast<bool>(node), c.kept) << c.size;
        // A kept piece is removed so that the next size is judged alone.
        if (node) scene().DestroyImmediate(node.get());
    }
}

TEST_F(AttractableTest, APieceAtRestSettlesInTheFirstFrameItsCountdownIsBelowZero) {
    Loader();
    // 0.25 is exact in binary, so four frames add up to one second with no rounding and the
    // boundary can be tested.
    frameTime = 0.25f;
    Attractable* piece = Fragment({20, 0, 0});
    EXPECT_EQ(piece->player.get(), loader);
    Frames(4); // exactly one second: the countdown is at 0, not below
    EXPECT_TRUE(piece->isCollect);
    EXPECT_NE(piece->GetComponent<engine::Rigidbody>(), nullptr);
    // The fifth frame takes the countdown from 0 to -0.25, and the piece settles in that same
    // frame.
    Frames(1);
    EXPECT_FALSE(piece->isCollect);
    EXPECT_EQ(piece->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(piece->GetComponent<engine::BoxCollider>()->isTrigger());
    // Settling also moves the piece off layer 11, where Fragment had put it.
    EXPECT_EQ(piece->node().layer(), 0);
}

TEST_F(AttractableTest, ASlidingPieceSettlesOnlyOnceItStops) {
    Loader();
    frameTime = 0.25f;
    Attractable* piece = Fragment({20, 0, 0});
    auto* body = piece->GetComponent<engine::Rigidbody>();
    body->setVelocity({0.01f, 0, 0});
    // Six frames are 1.5 s, so the countdown has run out and the motion alone holds the piece
    // back. One frame at rest is then enough: stopping does not start a new wait.
    Frames(6);
    EXPECT_TRUE(piece->isCollect) << "still sliding at 0.01 per second";
    body->setVelocity(Vector3::zero());
    Frames(1);
    EXPECT_FALSE(piece->isCollect);
}

TEST_F(AttractableTest, FlightArcRisesAboveTheMidpointAndEndsInTheSlot) {
    Loader();
    const Attractable* piece = Fragment({20, 0, 0});
    const std::vector<Vector3> path = piece->FlightPath({0, 0, 10}, {0, 2, 0});
    ASSERT_EQ(path.size(), 15u);
    // The path holds t = 1/15 to 15/15 and leaves out the start. At t = 1/15 the height is 2 ·
    // (14/225) · 9 + 2/225 = 254/225, and z is (196 · 10 + 28 · 5)/225 = 28/3.
    EXPECT_EQ(path.front(), Vector3(0, 254.0f / 225.0f, 28.0f / 3.0f));
    EXPECT_EQ(path.back(), Vector3(0, 2, 0));
    // Control point (0, 9, 5): halfway in t the arc stands at (0, 5, 5) / 2 + (0, 9, 5) / 2.
    EXPECT_EQ(BezierPath::Bezier2({0, 0, 10}, {0, 9, 5}, {0, 2, 0}, 0.5f), Vector3(0, 5, 5));
}

TEST_F(AttractableTest, TouchedPieceFliesIntoItsSlotRidesTheLoaderAndTurnsSquare) {
    Loader({5, 0, 0});
    Frames(1);
    Attractable* piece = SettledFragment({6, 0, 1});
    // Turned askew so that the later check for no rotation proves the piece was straightened.
    piece->node().setRotation(engine::Quaternion::Euler(0, 40, 15));
    frameTime = 0.02f;
    Frames(1);
    ASSERT_EQ(piece->node().parent(), loader);
    EXPECT_EQ(LoadCarManager::carCount, 1);
    // The sound is looked up by node name in the scene, and it must play once, not loop.
    auto* pickup = scene().Find("pickup")->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(pickup->isPlaying());
    EXPECT_FALSE(pickup->loop());

    // The loader drives on while the piece flies; the flight is in the loader's space.
    loader->setPosition({5, 0, 8});
    Seconds(1.0);
    EXPECT_EQ(piece->node().localPosition(), Vector3(0, 2, 0));
    // The slot (0, 2, 0) added to the loader's new place (5, 0, 8). A flight aimed at a world
    // position would have ended 8 units behind.
    EXPECT_EQ(piece->node().position(), Vector3(5, 2, 8));
    // The turn is checked after a further 0.34 s, and must not disturb the position already
    // reached.
    Seconds(0.34);
    EXPECT_EQ(piece->node().localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(piece->node().localPosition(), Vector3(0, 2, 0));
}

TEST_F(AttractableTest, FallingAndSettledPiecesAreBothPickedUp) {
    Loader({50, 0, 0});
    Attractable* falling = Fragment({0, 0, 1});
    Attractable* settled = SettledFragment({0, 0, -1});
    // One step with the loader elsewhere, so that the next one brings the first contact for both
    // pieces.
    Steps(1);
    loader->setPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(falling->node().parent(), loader);
    EXPECT_EQ(settled->node().parent(), loader);
    EXPECT_EQ(LoadCarManager::carCount, 2);
    EXPECT_TRUE(falling->isCollect) << "taken before it settled";
}

TEST_F(AttractableTest, AFullStackIgnoresTheSecondOfTwoPiecesMetInOneStep) {
    Loader({50, 0, 0});
    // Capacity 130 with 129 aboard leaves room for one. Both pieces are met in the same step, so
    // the second must be judged by the count the first has just raised.
    data().loadCarCount = 130;
    LoadCarManager::carCount = 129;
    Attractable* first = SettledFragment({0, 0, 0.5f});
    Attractable* second = SettledFragment({0, 0, -0.5f});
    Steps(1);
    loader->setPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(LoadCarManager::carCount, 130);
    // Which piece is met first is left open, so the test counts those aboard and then checks that
    // the other has no parent.
    const int aboard = (first->node().parent() == loader) + (second->node().parent() == loader);
    EXPECT_EQ(aboard, 1);
    EXPECT_EQ(first->node().parent() == loader ? second->node().parent() : first->node().parent(), nullptr);
}

TEST_F(AttractableTest, OnlyTheExactPlayerTagPicksUp) {
    Loader({50, 0, 0});
    Attractable* piece = SettledFragment({0, 0, 0});
    // The names differ in case, in the whole word or by one added letter, so neither a case-blind
    // nor a prefix comparison would pass.
    for (const char* tag : {"player", "PLAYER", "Car", "Players"}) {
        // The probe is a trigger with its own body, like the loader, and sits right on the piece;
        // the tag is what sets it apart.
        engine::Node* probe = Box("probe", tag, {0, 0, 0}, {2, 2, 2}, true);
        probe->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        Steps(2);
        EXPECT_EQ(piece->node().parent(), nullptr) << tag;
        scene().DestroyImmediate(probe);
    }
    EXPECT_EQ(LoadCarManager::carCount, 0);
}

// Meeting the loader again must not count a piece twice: neither one already aboard (its flight
// can cross the loader's trigger) nor one the recycler has taken and retagged on its way out.
TEST_F(AttractableTest, APieceIsNeverPickedUpTwice) {
    Loader({50, 0, 0});
    Attractable* aboard = SettledFragment({0, 0, 0.5f});
    Attractable* recycled = SettledFragment({0, 0, -0.5f});
    // The tag is changed before any contact, so this piece reaches the loader with the other's
    // build but without the "Car" tag.
    recycled->node().setTag("Untagged");
    Steps(1);
    loader->setPosition({0, 0, 0});
    Steps(1);
    ASSERT_EQ(aboard->node().parent(), loader);
    EXPECT_EQ(recycled->node().parent(), nullptr);
    EXPECT_EQ(LoadCarManager::carCount, 1);
    // The loader drives off and back over the piece it carries.
    loader->setPosition({50, 0, 0});
    Steps(2);
    // Delivering the contact by hand makes the second meeting certain, whatever a physics step
    // reports for a child that moves with its parent.
    static_cast<engine::Component*>(aboard)->OnTriggerEnter(*loader->GetComponent<engine::Collider>());
    EXPECT_EQ(LoadCarManager::carCount, 1);
}

TEST_F(AttractableTest, GroundContactIsNoted) {
    struct Case {
        const char* tag;
        bool ground;
    };
    // "BaseGround" contains "Ground" but must not count, so the tag has to match as a whole.
    const Case cases[] = {{"Ground", true}, {"BaseGround", false}};
    Loader({50, 0, 0});
    for (const Case& c : cases) {
        engine::Node* floor = Box("floor", c.tag, {0, -1, 0}, {20, 1, 20}, false);
        // The floor's top is at -0.5 and the piece's underside at 0.5, so it falls one unit, well
        // within the wait.
        Attractable* piece = Fragment({0, 1, 0}, {1, 1, 1}, true);
        Seconds(1.5);
        EXPECT_EQ(piece->touchGround, c.ground) << c.tag;
        scene().DestroyImmediate(floor);
        scene().DestroyImmediate(&piece->node());
    }
}
