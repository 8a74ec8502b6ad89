/*
 * Tests a platform that carries the loader between stops. Coming close enough to the platform's
 * centre starts a ride to the farthest stop: the loader becomes the platform's child, the joystick
 * object is hidden and the camera's field of view eases to a new value. Arrival undoes the
 * parenting and shows the joystick again, but moveing stays true until the loader leaves the
 * platform, which stops a second ride from starting at once. Build prepares the scene, and the
 * tests advance it by frames or seconds.
 */
#include "vehicle/CarPortal.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Vector3;

// The fixture is rebuilt with TearDown and SetUp inside the looping tests, so each case gets a
// fresh scene and the pointers below must be set again by Build.
class CarPortals : public TestScene {
protected:
    // A platform at `at` with the given stops, a loader standing at `playerAt`, a joystick object
    // and a camera at 50 degrees.
    void Build(Vector3 at, const std::vector<Vector3>& stops, Vector3 playerAt) {
        engine::Scene::BuildScope scope(scene());
        platform = Node("Ferry");
        platform->setPosition(at);
        platform->AddComponent<engine::Rigidbody>(
            engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
        // Added without setting isTrigger, so the ride test can show that the portal turns its
        // boundary into a trigger.
        volume = platform->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.size = {4, 2, 4}});
        portal = platform->AddComponent<CarPortal>();
        portal->boundary.emplace_back(volume);
        for (std::size_t i = 0; i < stops.size(); ++i) {
            engine::Node* stop = Node("Stop" + std::to_string(i));
            stop->setPosition(stops[i]);
            // The order of stops carries meaning: isHome comes out false only when the first one
            // is the destination.
            portal->targets.emplace_back(stop);
        }
        player = Node(NameManager::Player);
        player->setTag(NameManager::Player);
        player->setPosition(playerAt);
        // Without gravity the loader keeps its height, so its position after a ride can be
        // compared exactly.
        player->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        player->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.size = {0.5f, 0.5f, 0.5f}, .isTrigger = true});
        portal->player = player;
        joystick = Node("PlayerJoystick");
        portal->joystickObject = joystick;
        camera = Node("CM vcam")->AddComponent<engine::VirtualCamera>();
        camera->setFieldOfView(50.0f);
        portal->cmCamera = camera;
    }

    engine::Node* platform = nullptr;
    engine::Node* player = nullptr;
    engine::Node* joystick = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::VirtualCamera* camera = nullptr;
    CarPortal* portal = nullptr;
};

TEST_F(CarPortals, ARideCarriesTheLoaderToTheFarStopAndBackAgain) {
    const Vector3 a{0, 0, 20}, b{0, 0, 0};
    // The platform starts on the second stop, so the farthest one is the first, a, and the ride
    // counts as outbound. From a the farthest is b, which makes the return a ride home.
    Build(b, {a, b}, {0.2f, 0, 0});
    portal->minFieldView = 40.0f;
    portal->maxFieldView = 80.0f;
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    Frames(2);
    EXPECT_TRUE(volume->isTrigger());
    EXPECT_TRUE(portal->moveing);
    EXPECT_FALSE(portal->isHome);
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_EQ(player->parent(), platform);
    EXPECT_TRUE(log.Contains("目的地：(0.0, 0.0, 20.0)"));

    Seconds(1.0);
    EXPECT_GT(platform->position().z, 1.0f);
    EXPECT_LT(platform->position().z, 19.0f);
    // The outbound ride eases the view from 50 towards minFieldView, here 40. The ride home heads
    // for maxFieldView, 80.
    EXPECT_LT(camera->fieldOfView(), 45.0f);
    Seconds(1.1);
    EXPECT_EQ(platform->position(), a);
    EXPECT_EQ(player->parent(), nullptr);
    // The sideways offset of 0.2 survives the ride, and detaching from the platform must not shift
    // the loader in the world.
    EXPECT_EQ(player->position(), (Vector3{0.2f, 0, 20}));
    EXPECT_TRUE(joystick->activeSelf());
    // Staying aboard after arriving is no new ride.
    EXPECT_TRUE(portal->moveing);
    Seconds(0.5);
    EXPECT_EQ(platform->position(), a);

    // Off the platform and back on: the ride home.
    player->setPosition({0, 0, 30});
    Frames(3);
    EXPECT_FALSE(portal->moveing);
    EXPECT_TRUE(log.Contains("离开"));
    // Only 0.1 from the platform's centre at z 20, well inside the boarding distance.
    player->setPosition({0, 0, 20.1f});
    Frames(2);
    EXPECT_TRUE(portal->isHome);
    EXPECT_TRUE(log.Contains("Home：(0.0, 0.0, 0.0)"));
    Seconds(2.1);
    EXPECT_EQ(platform->position(), b);
    EXPECT_GT(camera->fieldOfView(), 75.0f);
}

TEST_F(CarPortals, TheFarthestStopWinsAndTheEarlierOfTwoEquals) {
    struct Case {
        Vector3 at;
        std::vector<Vector3> stops;
        Vector3 expected;
        bool home;
    };
    // In the first case two stops are both 10 away and the earlier one wins, so a later stop must
    // be strictly farther to replace it. In the last case no stop is farther than zero, none is
    // chosen, and the target stays at the zero vector.
    const Case cases[] = {
        {{0, 0, 0}, {{0, 0, 5}, {0, 0, -10}, {10, 0, 0}}, {0, 0, -10}, true},
        {{0, 0, 0}, {{0, 0, 10}, {0, 0, -10}, {3, 0, 0}}, {0, 0, 10}, false},
        {{0, 0, 0}, {{1, 0, 0}, {0, 0, 8}, {0, 0, -8}}, {0, 0, 8}, true},
        // Every stop where the platform stands: the platform heads for the world's origin.
        {{2, 0, 2}, {{2, 0, 2}, {2, 0, 2}}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected.z));
        TearDown();
        SetUp();
        // The loader stands far off, so no ride interferes. GetTarget also sets isHome, so it has
        // to be called before that flag is checked.
        Build(c.at, c.stops, {50, 0, 50});
        EXPECT_EQ(portal->GetTarget(), c.expected);
        EXPECT_EQ(portal->isHome, c.home);
    }
}

TEST_F(CarPortals, BoardingNeedsTheLoaderStrictlyWithinTheDistance) {
    struct Case {
        float offset;
        bool boards;
    };
    // The limit is 0.5 and is itself excluded.
    for (Case c : {Case{0.5f, false}, Case{0.49f, true}}) {
        SCOPED_TRACE(c.offset);
        TearDown();
        SetUp();
        Build({0, 0, 0}, {{0, 0, 10}, {0, 0, 0}}, {c.offset, 0, 0});
        Frames(2);
        EXPECT_EQ(portal->moveing, c.boards);
    }
}

TEST_F(CarPortals, WithTheDefaultViewsTheLensEasesToSixty) {
    Build({0, 0, 0}, {{0, 0, 10}, {0, 0, 0}}, {0, 0, 0});
    Frames(1);
    // One frame closes a tenth of the gap: 50 + 0.1 x 10 = 51. After 100 more, 9 x 0.9^100 is
    // left, about 0.0002 and well within the tolerance.
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 51.0f);
    Frames(100);
    EXPECT_NEAR(camera->fieldOfView(), 60.0f, 0.01f);
}
