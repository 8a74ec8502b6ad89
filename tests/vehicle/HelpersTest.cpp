/*
 * Exercises the small vehicle helpers one at a time: camera easing and following, the floor zone,
 * wall stops, wheels, bodies at rest, the dropped container and the belt boxes. Each test builds
 * just the nodes its component needs, then advances frames, steps or seconds and reads the result
 * from the nodes. Several helpers work through shared state, such as CameraControl::fieldView,
 * PlayerController::moving and the record behind data(), so tests set those values directly in
 * place of the code that would normally drive them. Where a number depends on the frame length,
 * frameTime is fixed first.
 */
#include "vehicle/BoxMove.h"
#include "vehicle/CameraControl.h"
#include "vehicle/CameraFollow.h"
#include "vehicle/ContainerController.h"
#include "vehicle/FloorController.h"
#include "vehicle/MoveLimit.h"
#include "vehicle/PlayerController.h"
#include "vehicle/RemoveRG.h"
#include "vehicle/SetWheel.h"
#include "vehicle/SpinWheel.h"

#include "platform/device/Vibration.h"
#include "tests/vehicle/VehicleScene.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Quaternion;
using engine::Vector3;

namespace {

class HelpersTest : public VehicleScene {};

// Tilt below the horizon of a rotation with no yaw or roll.
float Tilt(const engine::Node& n) {
    // Euler(50, 0, 0) turns forward into (0, -sin 50, cos 50), and the arc tangent gives 50 back.
    // With yaw, part of the forward vector would move into x and the result would be wrong.
    const Vector3 f = n.forward();
    return std::atan2(-f.y, f.z) * engine::Mathf::Rad2Deg;
}

} // namespace

TEST_F(HelpersTest, CameraEasesTowardTheSharedViewAndItsTilt) {
    engine::VirtualCamera* camera = nullptr;
    Build([&] {
        camera = Node("Rig")->AddComponent<engine::VirtualCamera>();
        Node("Control")->AddComponent<CameraControl>()->cmCamera = camera;
    });
    // 50 degrees is the tilt that goes with a view of 60, so the camera starts settled and any
    // tilt beyond it comes from the wider view.
    camera->node().setRotation(Quaternion::Euler(50, 0, 0));
    CameraControl::fieldView = 85;
    float last = camera->fieldOfView();
    // The first frames must close in without a jump or an overshoot: each view is wider than the
    // last and still below 85.
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_GT(camera->fieldOfView(), last);
        EXPECT_LT(camera->fieldOfView(), 85.0f);
        last = camera->fieldOfView();
    }
    EXPECT_GT(Tilt(camera->node()), 50.0f);
    // Easing covers part of the remaining way at a time, so the checks after a long wait use a
    // tolerance, not equality.
    Seconds(8);
    EXPECT_NEAR(camera->fieldOfView(), 85.0f, 0.1f);
    EXPECT_NEAR(Tilt(camera->node()), 60.0f, 0.1f);

    // The way back shows that the tilt follows the view in both directions: 85 goes with 60
    // degrees, 60 with 50.
    CameraControl::fieldView = 60;
    Seconds(8);
    EXPECT_NEAR(camera->fieldOfView(), 60.0f, 0.1f);
    EXPECT_NEAR(Tilt(camera->node()), 50.0f, 0.1f);
}

TEST_F(HelpersTest, FloorZoneWidensTheViewOnlyForThePlayer) {
    engine::Node* zone = nullptr;
    Build([&] {
        zone = Box("Floor", "Untagged", {0, 0, 0}, {4, 4, 4}, true);
        zone->AddComponent<FloorController>();
    });
    struct Case {
        const char* tag;
        float inside;
    };
    // inside is the view expected while the visitor stands in the zone; after it leaves, both
    // cases expect 60.
    const Case cases[] = {{"Car", 60}, {"Player", 85}};
    for (const Case& c : cases) {
        engine::Node* visitor = Box("visitor", c.tag, {0, 0, 30}, {1, 1, 1}, false);
        visitor->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        // The visitor spends a step outside at z = 30 first, so that moving it to the centre
        // counts as entering.
        Steps(1);
        visitor->setPosition({0, 0, 0});
        Steps(2);
        EXPECT_EQ(CameraControl::fieldView, c.inside) << c.tag;
        visitor->setPosition({0, 0, 30});
        Steps(2);
        EXPECT_EQ(CameraControl::fieldView, 60.0f) << c.tag;
        scene().DestroyImmediate(visitor);
    }
}

TEST_F(HelpersTest, FollowerStaysBehindAndAboveTurningAtALimitedRate) {
    engine::Node* target = nullptr;
    CameraFollow* follow = nullptr;
    Build([&] {
        target = Node("Target");
        follow = Node("Camera")->AddComponent<CameraFollow>();
        follow->target = target;
    });
    // A frame of 0.1 s makes the rates easy to follow: heights ease by 0.4 of the gap and the
    // swing is at most 10 degrees.
    frameTime = 0.1f;
    target->setPosition({3, 1, 4});
    Frames(1);
    // The test sets target alone; the follower has filled in lootAt by the end of its first frame.
    EXPECT_EQ(follow->lootAt.get(), target);
    // Height eases by 4 x 0.1 of the way to 1 + 4.
    EXPECT_NEAR(follow->node().position().y, 2.0f, 1e-5f);
    EXPECT_EQ(Vector3(follow->node().position().x, 0, follow->node().position().z), Vector3(3, 0, -6));

    // The target turns round; the follower swings by at most 100 x 0.1 degrees a frame.
    target->setRotation(Quaternion::Euler(0, 90, 0));
    Frames(1);
    const Vector3 offset = target->position() - follow->node().position();
    // Ten degrees of the quarter turn, at the follow distance of 10. Taking the offset from target
    // to camera removes the target's own position from the comparison.
    const Vector3 expected = Quaternion::Euler(0, 10, 0) * Vector3::forward() * 10.0f;
    EXPECT_NEAR(offset.x, expected.x, 1e-4f);
    EXPECT_NEAR(offset.z, expected.z, 1e-4f);
    EXPECT_EQ(follow->node().rotation(), Quaternion::identity()) << "the follower never turns itself";
    // The swing is measured from the follower's own heading, which only its aimer changes.
    Seconds(2);
    const Vector3 still = target->position() - follow->node().position();
    EXPECT_NEAR(still.x, expected.x, 1e-4f);
    EXPECT_NEAR(still.z, expected.z, 1e-4f);
    EXPECT_NEAR(follow->node().position().y, 5.0f, 1e-3f);
    // Now the 5 degrees left to 90 are within one frame's limit, so the camera lands squarely
    // behind the target at x = 3 - 10 = -7.
    follow->node().setRotation(Quaternion::Euler(0, 85, 0));
    Frames(1);
    EXPECT_EQ(Vector3(follow->node().position().x, 0, follow->node().position().z), Vector3(-7, 0, 4));
}

TEST_F(HelpersTest, WallsHoldTheSpeedAtZeroUntilTheLoaderDrivesClear) {
    engine::Node* loader = nullptr;
    Build([&] {
        loader = Box("Player", "Player", {0, 0, 0}, {2, 2, 2}, true);
        loader->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        loader->AddComponent<MoveLimit>();
    });
    data().maxSpeed = 10;
    data().speed = 10;
    // The wall covers z from 0.5 to 1.5 and the loader reaches z = 1, so they overlap from the
    // first step.
    engine::Node* wall = Box("Wall", "Wall", {0, 0, 1}, {4, 4, 1}, false);
    for (int i = 0; i < 3; ++i) {
        data().speed = 3; // a driving frame between steps may have raised it
        Steps(1);
        // The speed is zeroed again in every step of contact. A helper that acted just on entering
        // would leave 3 on the second pass.
        EXPECT_EQ(data().speed, 0) << "step " << i;
    }
    wall->setPosition({0, 0, 20});
    // One clear step restores the full top speed of 10, not the 3 it had before the stop.
    Steps(1);
    EXPECT_EQ(data().speed, 10);
    engine::Node* post = Box("Post", "Rubbish", {0, 0, 0}, {1, 1, 1}, false);
    Steps(2);
    EXPECT_EQ(data().speed, 10) << "only walls stop the loader";
    scene().DestroyImmediate(post);
}

TEST_F(HelpersTest, WheelSpinsWhileDrivingAndPulsesOverCarsOncePerInterval) {
    engine::Node* wheel = nullptr;
    SpinWheel* spin = nullptr;
    Build([&] {
        wheel = Box("Wheel", "Untagged", {0, 0, 0}, {1, 1, 1}, true);
        wheel->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        spin = wheel->AddComponent<SpinWheel>();
    });
    frameTime = 0.02f;
    Frames(1);
    // The test never assigns audioManager; the component has found it by itself.
    ASSERT_NE(spin->audioManager.get(), nullptr);

    // Standing still: no spin, no pulse, but the countdown runs.
    engine::Node* car = Box("car", "Car", {0, 0, 0}, {2, 2, 2}, false);
    // Starting at 0 makes the sum plain: ten frames of 0.02 s give -0.2. With no pulse there is
    // nothing to wind the countdown up again.
    spin->time = 0;
    Frames(10);
    EXPECT_EQ(wheel->rotation(), Quaternion::identity());
    EXPECT_NEAR(spin->time, -0.2f, 1e-5f);
    EXPECT_TRUE(engine::Vibration::recorded().empty());

    // Driving, on a car: 250 degrees a second about the wheel's own x axis, and a light pulse once
    // the countdown is below zero, then again a full 0.1 s later: every sixth 0.02 s frame.
    struct Case {
        const char* tag;
        int pulses;
    };
    // Any tag containing "Car" with that capital counts: "BigCar" pulses and "carJeep" does not.
    const Case cases[] = {{"Rubbish", 0}, {"Car", 4}, {"carJeep", 0}, {"BigCar", 4}};
    for (const Case& c : cases) {
        car->setTag(c.tag);
        engine::Vibration::ClearRecorded();
        // Each case starts from the same countdown and an empty list, so its pulses do not depend
        // on the case before.
        spin->time = 0;
        PlayerController::moving = true;
        wheel->setRotation(Quaternion::identity());
        // 25 frames are 0.5 s, so the wheel turns 0.5 · 250 = 125 degrees. Pulses six frames apart
        // fit four times, for example on frames 2, 8, 14 and 20.
        Frames(25);
        EXPECT_EQ(wheel->rotation(), Quaternion::Euler(125, 0, 0)) << c.tag;
        EXPECT_EQ(static_cast<int>(engine::Vibration::recorded().size()), c.pulses) << c.tag;
        for (const engine::VibrationRequest& r : engine::Vibration::recorded()) EXPECT_EQ(r.kind, 1);
    }
    // The player's vibration switch off: no pulse.
    spin->audioManager->setVibratorSwitch(0);
    // The tag is one that pulsed above and moving is still true, so the silence comes from the
    // switch alone.
    car->setTag("Car");
    engine::Vibration::ClearRecorded();
    Frames(25);
    EXPECT_TRUE(engine::Vibration::recorded().empty());
}

TEST_F(HelpersTest, WheelVariantFollowsTheBoughtWeight) {
    SetWheel* wheels = nullptr;
    std::vector<engine::Node*> variants;
    engine::Node* kept = nullptr;
    Build([&] {
        engine::Node* holder = Node("Wheels");
        for (int i = 0; i < 5; ++i) variants.push_back(Node("wheel" + std::to_string(i), holder));
        // This child stands after the variants, at position 5. The switcher must leave it as it
        // finds it, which is why both states are tried.
        kept = Node("wheel__X", holder);
        wheels = holder->AddComponent<SetWheel>();
    });
    struct Case {
        const char* weight;
        int shown;
    };
    // The index grows by one for each full unit above 2.5. A weight of 5.0 is 2.5 above and still
    // shows variant 2, as 4.5 does.
    const Case cases[] = {{"2.5", 0}, {"3.5", 1}, {"4.5", 2}, {"5.5", 3}, {"6.5", 4}, {"5.0", 2}};
    for (bool keptActive : {true, false}) {
        kept->SetActive(keptActive);
        for (const Case& c : cases) {
            data().weight = engine::Decimal::Parse(c.weight);
            wheels->ShowCL();
            for (int i = 0; i < 5; ++i) EXPECT_EQ(variants[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown) << c.weight;
            EXPECT_EQ(kept->activeSelf(), keptActive) << c.weight;
        }
    }
    // Past the last variant the scene is wrong, and says so.
    data().weight = engine::Decimal::Parse("9.5");
    EXPECT_THROW(wheels->ShowCL(), engine::MissingObject);
}

TEST_F(HelpersTest, ShownIndexWinsOverTheKeptChild) {
    SetWheel* wheels = nullptr;
    engine::Node* kept = nullptr;
    Build([&] {
        engine::Node* holder = Node("Wheels");
        Node("wheel0", holder);
        kept = Node("wheel__X", holder);
        kept->SetActive(false);
        wheels = holder->AddComponent<SetWheel>();
    });
    // 3.5 selects position 1, where the otherwise untouched child stands. Children are picked by
    // position, not by the number in their name, and being picked switches even this one on.
    data().weight = engine::Decimal::Parse("3.5");
    wheels->ShowCL();
    EXPECT_TRUE(kept->activeSelf());
}

TEST_F(HelpersTest, RestingObjectsLoseTheirBodyOnceLevel) {
    struct Case {
        Vector3 euler;
        int framesToRemove;
    };
    // Any heading counts as level, so a turn about y alone loses its body in the first frame. A
    // tilt about x or z costs one frame more.
    const Case cases[] = {{{0, 90, 0}, 1}, {{0, 0, 0}, 1}, {{30, 0, 0}, 2}, {{0, 45, 20}, 2}};
    Build([] {});
    for (const Case& c : cases) {
        engine::Node* prop = Box("prop", "Untagged", {0, 0, 0}, {1, 1, 1}, false);
        prop->setRotation(Quaternion::Euler(c.euler));
        auto* body = prop->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        prop->AddComponent<RemoveRG>();
        // A reference that empties when the body is destroyed, so it can be tested after the
        // removal.
        engine::Ref<engine::Rigidbody> ref = body;
        const Quaternion before = prop->rotation();
        // For level objects this runs no frames, and the check after it confirms that adding the
        // component does not remove the body at once.
        Frames(c.framesToRemove - 1);
        EXPECT_TRUE(ref) << c.euler;
        Frames(1);
        EXPECT_FALSE(ref) << c.euler;
        if (c.framesToRemove == 1) {
            EXPECT_EQ(prop->rotation(), before) << "heading kept";
        }
        const Quaternion q = prop->rotation();
        // The comparison is exact: a leftover tilt, however small, fails.
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        scene().DestroyImmediate(prop);
    }
}

TEST_F(HelpersTest, MovingObjectsKeepTheirBody) {
    Build([] {});
    engine::Node* prop = Box("prop", "Untagged", {0, 0, 0}, {1, 1, 1}, false);
    auto* body = prop->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
    prop->AddComponent<RemoveRG>();
    // The object is level and would lose its body in the first frame if it were at rest, so the
    // velocity is what keeps it.
    body->setVelocity({0, 0, 1});
    Frames(5);
    EXPECT_NE(prop->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(HelpersTest, ContainerSpillsItsItemsWhereItLands) {
    ContainerController* container = nullptr;
    Build([&] {
        Box("Ground", "Ground", {0, -0.5f, 0}, {40, 1, 40}, false);
        engine::Node* crate = Box("Crate", "Untagged", {0, 6, 0}, {2, 2, 2}, false);
        // Gravity is off at first, so the crate hangs at height 6 until down is set.
        crate->AddComponent<engine::Rigidbody>(engine::Rigidbody::Def{.useGravity = false});
        container = crate->AddComponent<ContainerController>();
        Node("itemA", crate)->setLocalPosition({0.5f, 0, 0});
        Node("itemB", crate)->setLocalPosition({-0.5f, 0, 0});
    });
    engine::LogCapture log;
    // Logging is switched on for the capture, since the messages are part of what is checked.
    engine::Log::setEnabled(true);
    Seconds(1);
    EXPECT_TRUE(container->node().activeSelf()) << "hangs until told to drop";
    container->down = true;
    Seconds(3);
    EXPECT_FALSE(container->node().activeSelf());
    EXPECT_EQ(container->node().childCount(), 0);
    for (const char* name : {"itemA", "itemB"}) {
        engine::Node* item = scene().Find(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->parent(), nullptr);
        // The ground's top is at 0 and the crate is 2 high, so its centre comes to rest near 1 and
        // the items are released at about that height.
        EXPECT_LT(item->position().y, 2.0f) << "left where the crate landed";
        EXPECT_TRUE(log.Contains(std::string("item:") + name));
    }
}

TEST_F(HelpersTest, BeltBoxSlidesToTheEndJumpsBackAndRepeats) {
    engine::Node* box = nullptr;
    Build([&] {
        box = Node("Box");
        box->setPosition({2, 1, 4});
        auto* move = box->AddComponent<BoxMove>();
        move->boxTye = BoxTye::produce;
    });
    frameTime = 0.05f;
    // The checks at 2.5, 4.95 and 5.05 s catch the box under way, at the end of its 30 units from
    // z = 4 to -26, and back near the start.
    Seconds(2.5);
    EXPECT_LT(box->position().z, 4.0f);
    EXPECT_GT(box->position().z, -26.0f);
    Seconds(2.45);
    EXPECT_NEAR(box->position().z, -26.0f, 0.05f);
    Seconds(0.1);
    EXPECT_GT(box->position().z, 3.0f) << "back at the start";
    // The slide changes z alone; x and y must come through the jump unchanged.
    EXPECT_EQ(Vector3(box->position().x, box->position().y, 0), Vector3(2, 1, 0));
}

TEST_F(HelpersTest, RecycledBoxIsCarriedThenLiftedAndShrunk) {
    engine::Node* box = nullptr;
    engine::Node* target = nullptr;
    Build([&] {
        target = Node("Hopper");
        target->setPosition({10, 0, 0});
        box = Node("Box");
        auto* move = box->AddComponent<BoxMove>();
        move->boxTye = BoxTye::recycle;
        move->targer = target;
        // The carry takes 2 s, so the check at 2.0 s falls on its end and the lift follows.
        move->time = 2;
    });
    frameTime = 0.05f;
    Seconds(2.0);
    EXPECT_EQ(box->position(), Vector3(10, 0, 0));
    target->setPosition({-10, 0, 0}); // read once, when the loop was built
    // At 3.95 s the lift is almost done: 13 units up and half the size, still above the place it
    // was carried to.
    Seconds(1.95);
    EXPECT_NEAR(box->position().y, 13.0f, 0.05f);
    EXPECT_NEAR(box->localScale().x, 0.5f, 0.01f);
    EXPECT_NEAR(box->position().x, 10.0f, 1e-4f);
    Seconds(1.0);
    // The new pass has begun from the start at x = 0. Had the target been read again, the box
    // would be heading for -10 and x would be negative.
    EXPECT_GT(box->position().x, 0.0f) << "the next pass heads for the same place";
    EXPECT_LT(box->position().x, 10.0f);
}
