// The loader against walls, driven only through the stick: it slides along a fence met at a
// slant, drives off at once when steered away, and never ends up inside a wall. The loader is the
// game's own, on a floor and a fence of their own far from the yard.
#include "content/Game.h"
#include "content/Layers.h"
#include "content/WorldParts.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/TestScene.h"
#include "vehicle/FenceWall.h"
#include "vehicle/PlayerController.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

using engine::Vector3;

namespace {

// Far from every yard, so no level's zones or cars take part.
const Vector3 kSite{400, 0, 400};
// The fence runs along z at this x (relative to the site); the loader starts right of it.
constexpr float kFenceX = -6.0f;

class Walls : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        handles = content::BuildGame(scene(), {});
        {
            engine::Scene::BuildScope scope(scene());
            engine::Node* floor = Node("TestFloor");
            floor->setTag(NameManager::Ground);
            floor->setPosition(kSite);
            content::AddBox(*floor, {80, 1, 160}, {0, -0.5f, 0}, false, layers::Ground);
            Fence("TestFence", {kSite + Vector3{kFenceX, 0, -70}, kSite + Vector3{kFenceX, 0, 0},
                                kSite + Vector3{kFenceX, 0, 70}});
        }
        stick = scene().Find(NameManager::PlayerJoystick)->GetComponent<engine::Joystick>();
        loader = handles.player.get();
        loader->setPosition(kSite + Vector3{0, 0.05f, -40});
        Steps(5);
    }

    // A fence of walls 1 thick and 3 high along `points`, tagged as walls; inside a build scope.
    engine::Node* Fence(const char* name, std::initializer_list<Vector3> points) {
        engine::Node* holder = Node(name);
        engine::Node* path = Node("Path", holder);
        for (Vector3 p : points) Node("P", path)->setPosition(p);
        auto* fence = holder->AddComponent<FenceWall>();
        fence->PathParent = path;
        fence->Size = {1.0f, 3.0f};
        fence->CreateFenceWall();
        for (engine::Node* wall : holder->Find(FenceWall::kContainer)->children())
            wall->setTag(NameManager::Wall);
        return holder;
    }

    // The stick pushed toward `degrees` off straight up (+Z), counter-clockwise seen from above:
    // 30 heads up and to the left, toward the fence.
    void Stick(float degrees) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        stick->SetScriptedAxes(-std::sin(a), std::cos(a));
    }

    // How far the loader's footprint (bucket and wheels included) stays off the fence's face;
    // below 0 it is inside the fence.
    float ClearanceToFence() const {
        float closest = 1e9f;
        for (float x : {-1.5f, 1.5f})
            for (float z : {-2.25f, 3.4f})
                closest = std::min(closest, loader->TransformPoint({x, 0, z}).x - (kSite.x + kFenceX + 0.5f));
        return closest;
    }

    // Drives for `seconds` with the stick held; returns the smallest clearance met on the way.
    float Drive(float degrees, double seconds) {
        Stick(degrees);
        float closest = 1e9f;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            closest = std::min(closest, ClearanceToFence());
        }
        return closest;
    }

    content::GameHandles handles;
    engine::Joystick* stick = nullptr;
    engine::Node* loader = nullptr;
};

} // namespace

// Six seconds at about 8 units a second from 6 units off the fence: a slanted stick reaches the
// fence within two seconds and then slides along it, losing only the part of its speed that
// pointed into the fence; straight at it, the loader stops. It is never inside the fence.
TEST_F(Walls, AFenceMetAtASlantIsSlidAlongAndOneMetHeadOnStopsTheLoader) {
    struct Case {
        float stickDegrees;  // off straight up, toward the fence
        float leastProgress; // along the fence (+Z) over the six seconds
        bool stopped;
    };
    const Case cases[] = {
        {30, 25, false},
        {60, 12, false},
        {90, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stickDegrees);
        loader->setPosition(kSite + Vector3{0, 0.05f, -40});
        loader->setRotation(engine::Quaternion::identity());
        DataManager::gameData->speed = DataManager::gameData->maxSpeed;
        const float closest = Drive(c.stickDegrees, 6);
        const Vector3 p = loader->position() - kSite;
        EXPECT_GT(closest, -0.05f) << "the loader went into the fence";
        EXPECT_LT(ClearanceToFence(), 0.5f) << "it never reached the fence";
        EXPECT_GT(p.z + 40.0f, c.leastProgress);
        // Held at 0 by each physics step; a driving frame between two steps may add 0.01.
        if (c.stopped)
            EXPECT_LT(DataManager::gameData->speed.ToFloat(), 0.05f);
        else
            EXPECT_GT(DataManager::gameData->speed, 1);
    }
}

TEST_F(Walls, SteeringAwayFromAFenceDrivesOffAtOnce) {
    Drive(90, 3); // stopped against the fence, head-on
    ASSERT_LT(DataManager::gameData->speed.ToFloat(), 0.05f);
    const Vector3 before = loader->position();
    Drive(-90, 0.75); // hard right: turns away and drives off
    EXPECT_GT(loader->position().x - before.x, 2.5f);
    EXPECT_GT(DataManager::gameData->speed, 7);
}

// A wall across the way whose end lies just beside the loader's path: the loader's skin brushes
// the end as it passes, but its body clears it, so it drives on at full speed.
TEST_F(Walls, PassingCloseBesideAWallsEndDoesNotStopTheLoader) {
    engine::Node* holder = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        holder = Fence("CrossFence",
                       {kSite + Vector3{30, 0, 0}, kSite + Vector3{18, 0, 0}, kSite + Vector3{8, 0, 0}});
    }
    // Where the fence ends, from its boxes as built.
    float end = 1e9f;
    for (engine::Node* wall : holder->Find(FenceWall::kContainer)->children()) {
        const auto* box = wall->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        const Vector3 h = box->size() * 0.5f;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                end = std::min(end, wall->TransformPoint(box->center() + Vector3{sx * h.x, 0, sz * h.z}).x);
    }
    // The footprint's right edge passes 0.15 clear of the end: inside the bumper's skin.
    loader->setPosition({end - 1.5f - 0.15f, 0.05f, kSite.z - 12});
    loader->setRotation(engine::Quaternion::identity());
    DataManager::gameData->speed = DataManager::gameData->maxSpeed;
    Stick(0);
    float slowest = 1e9f;
    for (int i = 0; i < 3 * 60; ++i) {
        Frames(1);
        slowest = std::min(slowest, DataManager::gameData->speed.ToFloat());
    }
    EXPECT_GT(loader->position().z - kSite.z, 6.0f) << "it drove on past the fence's end";
    EXPECT_GT(slowest, 7.0f) << "the fence's end held it";
}
