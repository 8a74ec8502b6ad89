/*
 * Drives three car spawners over a small scene of tagged marker nodes and checks which markers
 * each one serves, how many cars it makes per frame and what becomes of those cars later. Each
 * test first calls Build, which sets up the pools, the markers and the spawner together, then
 * advances frames or physics steps and reads the children of carCollect. LevelInit spawns nothing
 * until CreateCars is called, while CreateCar and CreateCarRandom start on the first frame. The
 * crushed-car timer and the car count are checked on the same scene.
 */
#include "economy/CreateCar.h"
#include "economy/CreateCarRandom.h"
#include "economy/MeshChange.h"
#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/LevelInit.h"
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/physics/Rigidbody.h"
#include "tests/foundation/FoundationScene.h"
#include "vehicle/RemoveRG.h"

#include <memory>
#include <vector>

using engine::Quaternion;
using engine::Vector3;

namespace {

// A meltable car as content makes one: a mesh, its deformer and its crush component.
engine::Template CarTemplate(std::string poolName) {
    return engine::Template(std::move(poolName), [](engine::Node& root) {
        root.AddComponent<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::Shapes::Box({2, 1, 4})));
        root.AddComponent<engine::MeltDeformer>();
        root.AddComponent<MeshChange>();
    });
}

// The scene a spawner works in: car pools for two kinds, a marker root and a car container.
class Spawning : public FoundationScene {
protected:
    template <class Spawner> Spawner* Build(const std::vector<const char*>& targetTags, int count = 3) {
        Spawner* spawner = nullptr;
        BuildRegistry([&](engine::Node& registry) {
            auto* pools = AddManager<LPoolManager>(registry);
            // A marker's tag picks its pool by adding Melt: a marker tagged carCom gets a car from
            // carComMelt. The 1 does not cap the pool, since one test draws seven jeeps from it.
            pools->pools.emplace_back(CarTemplate("carComMelt"), 1);
            pools->pools.emplace_back(CarTemplate("carJeepMelt"), 1);
            engine::Node* area = Node("Area");
            targetParent = Node("Targets", area);
            // The root's own place matters for CreateCarRandom, which puts its cars here instead
            // of at the markers.
            targetParent->setPosition({0, 5, 0});
            carCollect = Node("Cars", area);
            for (std::size_t i = 0; i < targetTags.size(); ++i) {
                engine::Node* target = Node("Target" + std::to_string(i), targetParent);
                target->setTag(targetTags[i]);
                // Each marker gets its own place and heading, for example x 20 and 60 degrees for
                // index 2, so a car set at the wrong marker fails the comparison.
                target->setPosition({static_cast<float>(i) * 10, 0, 3});
                target->setEulerAngles({0, 30.0f * static_cast<float>(i), 0});
            }
            spawner = area->AddComponent<Spawner>();
            spawner->targetParent = targetParent;
            spawner->carCollect = carCollect;
            spawner->count = count;
        });
        return spawner;
    }
    engine::Node* targetParent = nullptr;
    engine::Node* carCollect = nullptr;
};

using Tags = std::vector<const char*>;

} // namespace

TEST_F(Spawning, LevelSpawnerServesThreeTargetsEveryEvenFrameAsPlainCargo) {
    // With the default count of 3, seven markers must take three servings: 3, 3 and 1.
    auto* spawner = Build<LevelInit>(Tags(7, "carJeep"));
    Frames(3);
    EXPECT_EQ(carCollect->childCount(), 0) << "waits for the level flow";
    spawner->CreateCars();
    ASSERT_EQ(spawner->targets.size(), 7u);

    std::vector<int> spawnedOnEvenFrames;
    for (int i = 0; i < 8; ++i) {
        // The parity is read before the frame runs. Eight frames in a row hold exactly four even
        // readings whichever parity comes first, so the list below has four entries.
        const bool even = engine::Time::frameCount() % 2 == 0;
        const int before = carCollect->childCount();
        Frames(1);
        if (even)
            spawnedOnEvenFrames.push_back(carCollect->childCount() - before);
        else
            EXPECT_EQ(carCollect->childCount(), before) << "odd frames spawn nothing";
    }
    // The last entry is the even frame after the seventh marker was served: nothing is left, and
    // isCreate has gone false.
    EXPECT_EQ(spawnedOnEvenFrames, (std::vector<int>{3, 3, 1, 0}));
    EXPECT_FALSE(spawner->isCreate);
    EXPECT_TRUE(spawner->targets.empty());

    // Cars are added in marker order, so child i belongs to marker i. The tag becomes the common
    // Car, and the kind survives just in the name.
    for (int i = 0; i < carCollect->childCount(); ++i) {
        engine::Node* car = carCollect->GetChild(i);
        const engine::Node* target = targetParent->GetChild(i);
        EXPECT_EQ(car->tag(), "Car");
        EXPECT_EQ(car->name(), "carJeep");
        EXPECT_TRUE(car->activeSelf());
        EXPECT_TRUE(car->position() == target->position());
        EXPECT_TRUE(car->rotation() == target->rotation());
        EXPECT_TRUE(car->GetComponent<engine::MeltDeformer>()->hasMesh());
    }
}

TEST_F(Spawning, LevelSpawnerTakesActiveMarkersDepthFirstWithoutItsRoot) {
    auto* spawner = Build<LevelInit>({"carCom", "carJeep", "carCom"});
    // Nested hangs under marker 0, so depth first it comes straight after its parent and before
    // marker 2. Marker 1 is switched off before CreateCars gathers the list and drops out.
    engine::Node* nested = Node("Nested", targetParent->GetChild(0));
    nested->setTag("carJeep");
    targetParent->GetChild(1)->SetActive(false);
    spawner->CreateCars();
    const std::vector<engine::Node*> expected = {targetParent->GetChild(0), nested,
                                                 targetParent->GetChild(2)};
    // The list is read before another frame runs, because serving a marker removes it from
    // targets.
    ASSERT_EQ(spawner->targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(spawner->targets[i].get(), expected[i]);
}

TEST_F(Spawning, SceneSpawnerStartsItselfKeepsKindsAndServesEveryFrame) {
    // Four markers at 2 a frame are done in two consecutive frames, so this spawner does not skip
    // odd ones. Unlike LevelInit it leaves the kind in the tag as well as in the name.
    Build<CreateCar>({"carCom", "carJeep", "carCom", "carJeep"}, 2);
    targetParent->GetChild(3)->SetActive(false); // inactive markers still count for this spawner
    Frames(1);
    EXPECT_EQ(carCollect->childCount(), 2);
    Frames(1);
    ASSERT_EQ(carCollect->childCount(), 4);
    const char* kinds[] = {"carCom", "carJeep", "carCom", "carJeep"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(carCollect->GetChild(i)->tag(), kinds[i]);
        EXPECT_EQ(carCollect->GetChild(i)->name(), kinds[i]);
    }
}

TEST_F(Spawning, DroppingSpawnerPutsEveryCarAtTheSpawnPointWithItsOwnBody) {
    Build<CreateCarRandom>({"carCom", "carJeep", "carCom"});
    const Vector3 drop = targetParent->position();
    Frames(1);
    ASSERT_EQ(carCollect->childCount(), 3);
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        engine::Node* car = carCollect->GetChild(i);
        // The markers stand at x 0, 10 and 20 and z 3, the root at x 0 and z 0, so these two
        // checks tell the drop point from the markers. The height is not compared.
        EXPECT_NEAR(car->position().x, drop.x, 1e-3f);
        EXPECT_NEAR(car->position().z, drop.z, 1e-3f);
        EXPECT_NE(car->GetComponent<RemoveRG>(), nullptr);
        bodies.push_back(car->GetComponent<engine::Rigidbody>());
        ASSERT_NE(bodies.back(), nullptr);
    }
    EXPECT_NE(bodies[0], bodies[1]);
    EXPECT_NE(bodies[1], bodies[2]);
}

TEST_F(Spawning, CrushedCarsComeBackOnceTheirTimeRunsDown) {
    Build<CreateCar>({"carCom", "carJeep"});
    Frames(1);
    engine::Node* car = carCollect->GetChild(0);
    engine::Node* other = carCollect->GetChild(1);
    auto* crush = car->GetComponent<MeshChange>();
    EXPECT_EQ(crush->reCreateTime, crush->standardTime);
    car->SetActive(false);
    // Just this car's time is cut short. It must still be off after 0.45 s and back on after 0.55
    // s, while the other car shows that each one runs down its own time.
    crush->reCreateTime = 0.5f;
    other->SetActive(false); // keeps its full 120 s

    Seconds(0.45);
    EXPECT_FALSE(car->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(crush->reCreateTime, crush->standardTime) << "waking resets the car";
    EXPECT_FALSE(other->activeSelf());
}

TEST_F(Spawning, LevelSpawnerDoesNotBringCarsBack) {
    auto* spawner = Build<LevelInit>({"carCom"});
    spawner->CreateCars();
    // Two frames are sure to include an even one, the kind in which LevelInit spawns.
    Frames(2);
    ASSERT_EQ(carCollect->childCount(), 1);
    engine::Node* car = carCollect->GetChild(0);
    car->SetActive(false);
    // With its time already at zero the car would be due at once under a spawner that brings cars
    // back, so five frames are enough to show that this one does not.
    car->GetComponent<MeshChange>()->reCreateTime = 0.0f;
    Frames(5);
    EXPECT_FALSE(car->activeSelf());
}

TEST_F(Spawning, EveryPhysicsStepCountsTheContainersChildrenActiveOrNot) {
    // The count follows parentage, not activity: switching off one of three cars leaves 3, and
    // detaching another leaves 2. New cars show up one step late, because the count runs ahead of
    // the spawning.
    Build<CreateCar>({"carCom", "carJeep", "carCom"});
    Steps(1);
    EXPECT_EQ(DataManager::CarCount, 0) << "counted before this frame's spawning";
    Steps(1);
    EXPECT_EQ(DataManager::CarCount, 3);
    carCollect->GetChild(0)->SetActive(false);
    Steps(1);
    EXPECT_EQ(DataManager::CarCount, 3) << "a crushed car waiting to come back still counts";
    carCollect->GetChild(1)->SetParent(nullptr); // picked up by the vehicle
    Steps(1);
    EXPECT_EQ(DataManager::CarCount, 2);
}

TEST_F(Spawning, AMarkerWithoutAPoolIsAMissingKey) {
    // The default count of 3 covers both markers in the first frame, so carJC, which has no pool,
    // is reached at once and the exception comes out of Frames.
    Build<CreateCar>({"carCom", "carJC"});
    EXPECT_THROW(Frames(1), engine::MissingKey);
}
