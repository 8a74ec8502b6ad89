/*
 * Checks how LoadCarManager turns marker nodes into stacking slots, hands those slots out, and
 * reacts when the load reaches capacity. Scenes are put together through VehicleScene::Build, and
 * the tests then reach the manager mostly through its static members. The slot tests run no
 * frames, because the slots are ready once Build returns. The full-load tests do run frames, and
 * check isFlash, the speed and the piece materials after each change to carCount or loadCarCount.
 */
#include "vehicle/LoadCarManager.h"

#include "tests/vehicle/VehicleScene.h"

#include <vector>

using engine::Vector3;

namespace {

class LoadCarManagerTest : public VehicleScene {
protected:
    // A loader with car markers at `cars` and part markers at `parts` (local to their holders,
    // which sit at the loader's origin).
    LoadCarManager* Loader(const std::vector<Vector3>& cars, const std::vector<Vector3>& parts = {}) {
        LoadCarManager* stack = nullptr;
        Build([&] {
            vehicle = Node("Player");
            engine::Node* debris = Node("Debris", vehicle);
            engine::Node* partHolder = Node("Parts", vehicle);
            for (Vector3 p : cars) Node("m", debris)->setLocalPosition(p);
            for (Vector3 p : parts) Node("p", partHolder)->setLocalPosition(p);
            // The holders are assigned after AddComponent, which works only because the component
            // wakes when Build's scope closes. Outside that scope it could wake without its
            // markers.
            stack = vehicle->AddComponent<LoadCarManager>();
            stack->loadDebrisTrans = debris;
            stack->loadPartTrans = partHolder;
        });
        return stack;
    }
    // Raw pointer to a node the scene destroys, so it must not be used after DestroyImmediate.
    // Pieces meant to count as cargo are parented to it.
    engine::Node* vehicle = nullptr;
};

} // namespace

TEST_F(LoadCarManagerTest, HandsOutLayersInMarkerOrderAndFreedSlotsMostRecentFirst) {
    // Markers at half the slot point: a marker's position is carried through its own transform.
    Loader({{-0.5f, 1, 0}, {0.5f, 1, 0}});
    const std::vector<Vector3> fresh = {{-1, 2, 0}, {1, 2, 0}, {-1, 3, 0}, {1, 3, 0}};
    for (Vector3 expected : fresh) EXPECT_EQ(LoadCarManager::GetPos(), expected);
    EXPECT_EQ(LoadCarManager::carCount, 4);

    // Pushing onto the static stack is how a slot is given back. GetPos empties it from the last
    // push before returning to the queue, which resumes at layer 4 where the fresh slots stopped.
    // carCount still rises for reused slots: 4 + 3 = 7.
    LoadCarManager::stack.push({1, 2, 0});
    LoadCarManager::stack.push({-1, 3, 0});
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(-1, 3, 0));
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(1, 2, 0));
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(-1, 4, 0));
    EXPECT_EQ(LoadCarManager::carCount, 7);
}

TEST_F(LoadCarManagerTest, SlotPointsAreInTheLoadersOwnSpaceWhereverItStands) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 scale;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{5, -1, 30}, {0, 90, 0}, {1, 1, 1}},
        {{-3, 2, 1}, {10, 200, 5}, {2, 2, 2}},
    };
    // The marker at (1, 0.5, -2) must give (2, 1, -4) under each pose, so the loader's position,
    // rotation and scale may not leak into the slot. The size check also shows that slots of an
    // earlier loader do not add up in the static list.
    for (const Case& c : cases) {
        Build([&] {
            vehicle = Node("Player");
            vehicle->setLocalPosition(c.position);
            vehicle->setLocalEulerAngles(c.euler);
            vehicle->setLocalScale(c.scale);
            engine::Node* debris = Node("Debris", vehicle);
            Node("m", debris)->setLocalPosition({1, 0.5f, -2});
            vehicle->AddComponent<LoadCarManager>()->loadDebrisTrans = debris;
        });
        ASSERT_EQ(LoadCarManager::list.size(), 1u);
        EXPECT_EQ(LoadCarManager::list[0], Vector3(2, 1, -4)) << "loader at " << c.position;
        scene().DestroyImmediate(vehicle);
    }
}

TEST_F(LoadCarManagerTest, OnlyAMarkersOwnFlagDecidesWhetherItCounts) {
    Build([&] {
        vehicle = Node("Player");
        engine::Node* debris = Node("Debris", vehicle);
        // The "off" marker is switched off itself, while "on" is inactive only through its parent.
        // Testing the state inherited from the parent instead would drop both and leave the list
        // empty.
        Node("off", debris)->SetActive(false);
        Node("on", debris)->setLocalPosition({0, 0.5f, 0});
        debris->SetActive(false);
        vehicle->AddComponent<LoadCarManager>()->loadDebrisTrans = debris;
    });
    ASSERT_EQ(LoadCarManager::list.size(), 1u);
    EXPECT_EQ(LoadCarManager::list[0], Vector3(0, 1, 0));
    // One counted marker yields 100 queued slots, one for each layer.
    EXPECT_EQ(LoadCarManager::queue.size(), 100u);
}

TEST_F(LoadCarManagerTest, StackingGoesOnAboveTheTopLayerOnceEverySlotIsTaken) {
    Loader({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    // Two markers with 100 layers each make 200 slots, at heights 0 to 99, so this loop drains the
    // queue exactly. The next calls carry on at 100 for both markers and then at 101, with
    // carCount still rising to 203.
    for (int i = 0; i < 200; ++i) LoadCarManager::GetPos();
    EXPECT_TRUE(LoadCarManager::queue.empty());
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(-1, 100, 0));
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(1, 100, 0));
    EXPECT_EQ(LoadCarManager::GetPos(), Vector3(-1, 101, 0));
    EXPECT_EQ(LoadCarManager::carCount, 203);
}

TEST_F(LoadCarManagerTest, PartSlotsRunOutIntoTheFirstMarkersBottomSlot) {
    Loader({}, {{0.5f, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}});
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(1, 0, 0));
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(2, 0, 0));
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(3, 0, 0));
    // Part layers are 0.5 apart, where car layers are 1 apart.
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(1, 0.5f, 0));
    // Four slots are already taken, so these 296 calls use up the rest of the 3 x 100. Beyond that
    // the same position is returned again and again, unlike GetPos, which keeps climbing. Parts
    // leave carCount at 0.
    for (int i = 4; i < 300; ++i) LoadCarManager::GetPartPos();
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(1, 0, 0)) << "the 301st";
    EXPECT_EQ(LoadCarManager::GetPartPos(), Vector3(1, 0, 0));
    EXPECT_EQ(LoadCarManager::carCount, 0);
}

TEST_F(LoadCarManagerTest, SingleColumnRisesFromTheStartMarker) {
    Build([&] {
        vehicle = Node("Player");
        Node("LoadStartPos", vehicle)->setLocalPosition({0, 1.5f, -1});
        // No holder and no startPos is assigned, so the manager has to pick up the start marker by
        // itself. Each GetLoadCarPos call then goes one unit higher and adds one to carCount.
        vehicle->AddComponent<LoadCarManager>();
    });
    ASSERT_TRUE(LoadCarManager::startPos);
    EXPECT_EQ(LoadCarManager::GetLoadCarPos(), Vector3(0, 1.5f, -1));
    EXPECT_EQ(LoadCarManager::GetLoadCarPos(), Vector3(0, 2.5f, -1));
    EXPECT_EQ(LoadCarManager::carCount, 2);
}

TEST_F(LoadCarManagerTest, FullStackFlashesOnceAndUndoesItTheFrameAfterAPieceLeaves) {
    Loader({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    data().loadCarCount = 3;
    data().maxSpeed = 10;
    data().speed = 9;
    std::vector<engine::Node*> aboard;
    // Each GetPos call adds one to carCount, so three pieces reach the capacity of 3 before the
    // first frame.
    for (int i = 0; i < 3; ++i) aboard.push_back(Piece("piece", vehicle, LoadCarManager::GetPos()));
    // The two counterexamples each miss one condition: "loose" has the "Car" tag but is not under
    // the loader, and "trim" is under the loader but has lost the tag. Neither may flash.
    engine::Node* stranger = Piece("loose", nullptr, {});
    engine::Node* untagged = Piece("trim", vehicle, {});
    untagged->setTag("Untagged");
    Frames(1);

    EXPECT_TRUE(LoadCarManager::isFlash);
    EXPECT_EQ(data().speed, 7);
    for (engine::Node* piece : aboard) {
        const engine::Material& m = *piece->GetComponent<engine::MeshRenderer>()->material();
        EXPECT_EQ(m.shader(), engine::ShaderKind::Flash);
        EXPECT_EQ(m.GetColor("_LightColor"), engine::Color(1, 0, 0, 1));
        EXPECT_EQ(m.GetFloat("_Speed"), 5.0f);
    }
    for (engine::Node* other : {stranger, untagged})
        EXPECT_EQ(other->GetComponent<engine::MeshRenderer>()->material()->shader(), engine::ShaderKind::Lit);

    // No repeat while the state holds.
    data().speed = 9;
    Frames(1);
    EXPECT_EQ(data().speed, 9);

    // The recycler takes one piece off.
    scene().DestroyImmediate(aboard.back());
    // The destroyed node's pointer has to go, since the loop below visits what is left in aboard.
    // carCount is lowered by hand because this scene has no recycler to do it.
    aboard.pop_back();
    --LoadCarManager::carCount;
    Frames(1);
    EXPECT_FALSE(LoadCarManager::isFlash);
    EXPECT_EQ(data().speed, 10);
    for (engine::Node* piece : aboard) {
        const engine::Material& m = *piece->GetComponent<engine::MeshRenderer>()->material();
        EXPECT_EQ(m.shader(), engine::ShaderKind::Lit);
        EXPECT_EQ(m.GetColor("_LightColor"), engine::Color(1, 0, 0, 1)) << "left as the flash set it";
    }
}

TEST_F(LoadCarManagerTest, CapacityUpgradeEndsTheFullState) {
    Loader({{0, 0, 0}});
    data().loadCarCount = 1;
    Piece("piece", vehicle, LoadCarManager::GetPos());
    Frames(1);
    ASSERT_TRUE(LoadCarManager::isFlash);
    // carCount stays at 1 here. Raising the capacity alone must end the full state and restore the
    // top speed.
    data().loadCarCount = 61;
    Frames(1);
    EXPECT_FALSE(LoadCarManager::isFlash);
    EXPECT_EQ(data().speed, data().maxSpeed);
}
