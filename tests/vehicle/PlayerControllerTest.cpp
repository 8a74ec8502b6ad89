/*
 * Drives PlayerController with scripted stick axes and checks heading, speed, movement and its
 * reactions to trigger zones. SetUp wakes one loader with its joystick and a bridge, and each test
 * then sets the shared GameData record before advancing the scene. Frames carry steering and the
 * speed ramp, while Steps carry the velocity clamp and the zone contacts. Speeds are decimals
 * compared as text where the exact hundredths matter.
 */
#include "vehicle/PlayerController.h"

#include "foundation/BridgeRotate.h"
#include "tests/vehicle/VehicleScene.h"
#include "vehicle/LoadCarManager.h"

#include <cmath>

using engine::Vector3;

namespace {

class PlayerControllerTest : public VehicleScene {
protected:
    // The base SetUp comes first because Build needs its scene. The loader's gravity is off, so
    // nothing but the test and the controller moves it.
    void SetUp() override {
        VehicleScene::SetUp();
        Build([&] {
            vehicle = Box("Player", "Player", {}, {2, 2, 4}, false);
            vehicle->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
            driver = vehicle->AddComponent<PlayerController>();
            stick = Node("Stick")->AddComponent<engine::Joystick>();
            driver->joystick = stick;
            bridge = Node("Bridge")->AddComponent<BridgeRotate>();
        });
    }
    void Stick(float x, float y) { stick->SetScriptedAxes(x, y); }

    engine::Node* vehicle = nullptr;
    PlayerController* driver = nullptr;
    engine::Joystick* stick = nullptr;
    BridgeRotate* bridge = nullptr;
};

} // namespace

TEST(CalculaAngle, HeadingsOfTheStick) {
    struct Case {
        float x, y;
        double heading;
    };
    // The expected values match atan2(y, x) in degrees minus 90, with 360 added when y is below
    // zero: (1, -1) gives -45 - 90 + 360 = 225. Negative zero is not below zero, so (-1, -0.0)
    // stays at -180 - 90 = -270.
    const Case cases[] = {
        {0, 1, 0},    {1, 0, -90},   {0, -1, 180},   {-1, 0, 90}, {1, 1, -45},       {-1, 1, 45},
        {1, -1, 225}, {-1, -1, 135}, {0.3f, 0, -90}, {0, 0, -90}, {-1, -0.0f, -270}, // atan2 gives exactly
                                                                                     // -pi there, kept as it
                                                                                     // is
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerController::CalculaAngle(c.x, c.y), c.heading, 1e-9) << c.x << ", " << c.y;
}

TEST_F(PlayerControllerTest, CentreOfMassIsLoweredBeforeTheFirstFrame) {
    auto* body = vehicle->GetComponent<engine::Rigidbody>();
    // Set after Build, so the controller has to adjust it later than waking. x and z must survive,
    // and only y changes.
    body->setCenterOfMass({0.5f, 0.25f, -1});
    Frames(1);
    EXPECT_EQ(driver->rg.get(), body);
    EXPECT_EQ(body->centerOfMass(), Vector3(0.5f, -2.5f, -1));
}

TEST_F(PlayerControllerTest, StickAtRestLeavesSpeedPlaceAndHeadingAlone) {
    data().speed = engine::Decimal::Parse("8.5");
    Frames(10);
    EXPECT_FALSE(PlayerController::moving);
    // Comparing text also catches a stray addition of zero hundredths, which would show as "8.50".
    EXPECT_EQ(data().speed.ToString(), "8.5");
    EXPECT_EQ(vehicle->position(), Vector3::zero());
    EXPECT_EQ(vehicle->rotation(), engine::Quaternion::identity());
}

TEST_F(PlayerControllerTest, SpeedRampsByExactHundredthsToTheTopSpeed) {
    data().maxSpeed = 10;
    data().speed = 8;
    Stick(0, 1);
    Frames(1);
    EXPECT_TRUE(PlayerController::moving);
    EXPECT_EQ(data().speed.ToString(), "8.01");
    // With the first frame this makes 200 steps of 0.01, from 8 to exactly 10.00. The ramp counts
    // frames, and the further 20 must not overshoot.
    Frames(199);
    EXPECT_EQ(data().speed.ToString(), "10.00");
    Frames(20);
    EXPECT_EQ(data().speed.ToString(), "10.00");
}

TEST_F(PlayerControllerTest, FullCargoCrawlsDownPastTheBoundOnceAndStays) {
    data().maxSpeed = 10;
    // Chosen to step over the bound of 7 instead of landing on it: 7.005 is above, so one more
    // 0.01 comes off, and 6.995 is below, so the slowing stops without being pulled back to 7.
    data().speed = engine::Decimal::Parse("7.005");
    LoadCarManager::isFlash = true;
    Stick(1, 0);
    Frames(1);
    EXPECT_EQ(data().speed.ToString(), "6.995");
    Frames(30);
    EXPECT_EQ(data().speed.ToString(), "6.995");
}

TEST_F(PlayerControllerTest, LoaderHeadsWhereTheStickPointsOnScreen) {
    struct Case {
        float x, y;
        Vector3 heading;
    };
    const Case cases[] = {
        {1, 0, {1, 0, 0}}, {0, 1, {0, 0, 1}}, {-1, 0, {-1, 0, 0}}, {0.7f, 0.7f, {0.7071f, 0, 0.7071f}}};
    for (const Case& c : cases) {
        vehicle->SetPositionAndRotation({}, engine::Quaternion::identity());
        Stick(c.x, c.y);
        Frames(120);
        EXPECT_LT(Vector3::Distance(vehicle->forward(), c.heading), 1e-3f) << c.x << ", " << c.y;
        const Vector3 moved = vehicle->position();
        // The loader drives along its own forward axis while still turning, so its path starts off
        // curved. The 0.9 factor allows the overall course to lie about 25 degrees off the stick.
        EXPECT_GT(Vector3::Dot(moved, c.heading), 0.9f * moved.magnitude()) << "drove along the stick";
    }
}

TEST_F(PlayerControllerTest, SteeringFadesOutTiltAndMovesAlongTheOwnForwardAxis) {
    vehicle->setRotation(engine::Quaternion::Euler(20, 0, 10));
    data().speed = 8;
    // Speed equal to the top speed keeps the ramp out of the distance checked below.
    data().maxSpeed = 8;
    Stick(0, 1);
    frameTime = 0.02f;
    Frames(1);
    // One frame moves 0.02 x 8 along the forward axis it had, then turns by 0.2 of the way.
    EXPECT_LT(
        Vector3::Distance(vehicle->position(), engine::Quaternion::Euler(20, 0, 10) * Vector3(0, 0, 0.16f)),
        1e-4f);
    Frames(150);
    EXPECT_LT(engine::Quaternion::Angle(vehicle->rotation(), engine::Quaternion::identity()), 0.01f);
}

TEST_F(PlayerControllerTest, VelocityIsClampedEveryPhysicsStep) {
    struct Case {
        Vector3 given, kept;
    };
    // Sideways, forward and upward velocity is removed and only falling is kept. With gravity off,
    // -2 can be compared exactly.
    const Case cases[] = {{{3, 2, -1}, {0, 0, 0}}, {{3, -2, -1}, {0, -2, 0}}, {{0, 0, 5}, {0, 0, 0}}};
    Steps(1);
    for (const Case& c : cases) {
        driver->rg->setVelocity(c.given);
        Steps(1);
        EXPECT_EQ(driver->rg->velocity(), c.kept) << c.given;
    }
}

TEST_F(PlayerControllerTest, RunningIntoACarDropsToTheCrawlingSpeed) {
    struct Case {
        const char* tag;
        bool slows;
    };
    const Case cases[] = {
        {"carJC", true}, {"carJeep", true}, {"carCom", true}, {"Car", false}, {"carjeep", false}};
    for (const Case& c : cases) {
        data().maxSpeed = 10;
        data().speed = 10;
        // The car starts clear of the loader and is then moved onto it, so the contact begins in a
        // known step. Tags are matched by exact case, which is why "carjeep" does not slow the
        // loader.
        engine::Node* car = Box("car", c.tag, {0, 0, 20}, {2, 2, 2}, true);
        Steps(1);
        car->setPosition({0, 0, 1});
        Steps(1);
        EXPECT_EQ(data().speed, c.slows ? 7 : 10) << c.tag;
        // Staying in the zone does nothing more.
        data().speed = 9;
        Steps(3);
        EXPECT_EQ(data().speed, 9) << c.tag;
        // Removing the car and stepping once ends the contact before the next case.
        scene().DestroyImmediate(car);
        Steps(1);
    }
}

TEST_F(PlayerControllerTest, LeavingTheCompletionZoneRaisesTheBridgeOnlyWhenNoCarIsLeft) {
    engine::Node* zone = Box("Finish", "Completed", {0, 0, 0}, {6, 6, 6}, true);
    Frames(1);
    bridge->isUp = false;
    // The order matters: isUp is cleared only once, so the case that must leave the bridge down
    // has to run before the one that raises it.
    for (int carsLeft : {1, 0}) {
        DataManager::CarCount = carsLeft;
        zone->setPosition({0, 0, 0});
        Steps(2);
        zone->setPosition({0, 0, 50});
        Steps(2);
        EXPECT_EQ(bridge->isUp, carsLeft == 0) << carsLeft << " cars left";
    }
}
