// The pointer in the whole game, with a scripted player who only ever pushes the stick the way the
// chevron points: it leads to the cars, to the recycler once the cargo is full, and away again
// once the cargo has been unloaded.
#include "content/Game.h"
#include "content/LevelFile.h"

#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/GoalGuide.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

class Guidance : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        game = content::BuildGame(scene(), {});
        guide = scene().Find("[Guide]")->GetComponent<GoalGuide>();
    }

    // Pushes the stick toward the guide's goal (up is +z, right is +x) for one frame; on arriving,
    // drives on the way it was going, over the car and back again, as a player crushing it does.
    void FollowThePointer() {
        engine::Vector3 to = guide->goalPosition() - game.player->position();
        to.y = 0;
        if (to.magnitude() > GoalGuide::kArrivedDistance)
            stick_ = {to.x / to.magnitude(), to.z / to.magnitude()};
        engine::Input::FeedStick(stick_);
        Frames(1);
    }
    engine::Vector2 stick_{0, 1};

    content::GameHandles game;
    GoalGuide* guide = nullptr;
};

} // namespace

TEST_F(Guidance, ThePointerLeadsToTheCarsThenTheRecyclerAndBackOnceUnloaded) {
    Frames(120); // the cars appear
    ASSERT_EQ(guide->goal(), Goal::Car);
    EXPECT_GT(guide->view().carsReachable, 0);
    const std::int32_t capacity = DataManager::gameData->loadCarCount;

    bool wasFull = false, unloaded = false;
    std::vector<Goal> seen{guide->goal()};
    while (engine::Time::unscaledTime() < 240.0 && !unloaded) {
        FollowThePointer();
        if (guide->goal() != seen.back()) seen.push_back(guide->goal());
        wasFull = wasFull || LoadCarManager::carCount >= capacity;
        if (wasFull && LoadCarManager::carCount > 0) {
            ASSERT_EQ(guide->goal(), Goal::Recycler) << "a full cargo goes to the recycler until it is empty";
        }
        unloaded = wasFull && LoadCarManager::carCount == 0;
    }
    ASSERT_TRUE(wasFull) << "following the pointer never filled the cargo";
    ASSERT_TRUE(unloaded) << "following the pointer to the recycler never emptied the cargo";
    Frames(1);
    EXPECT_NE(guide->goal(), Goal::Recycler) << "an empty cargo is not sent to the recycler again";
    std::string route;
    for (Goal g : seen) route += std::string(GoalName(g)) + " ";
    EXPECT_EQ(seen.front(), Goal::Car) << route;
}

TEST_F(Guidance, StandingStillOnACarBringsTheHintOnce) {
    Frames(120);
    engine::Node* hint = scene().Find("[UIManager]")->Find("Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeSelf());
    // Drive to the nearest car and let go on it.
    while (engine::Time::unscaledTime() < 30.0) {
        engine::Vector3 to = guide->goalPosition() - game.player->position();
        to.y = 0;
        if (to.magnitude() < 1.0f) break;
        engine::Input::FeedStick({to.x / to.magnitude(), to.z / to.magnitude()});
        Frames(1);
    }
    engine::Input::ReleaseStick();
    Seconds(GoalGuide::kStillSeconds + 0.5);
    EXPECT_TRUE(hint->activeSelf()) << "standing still on a car";
    Seconds(GoalGuide::kHintSeconds);
    EXPECT_FALSE(hint->activeSelf()) << "the hint goes away by itself";
    Seconds(GoalGuide::kStillSeconds * 2);
    EXPECT_FALSE(hint->activeSelf()) << "and comes only once";
}

TEST_F(Guidance, TheHudCountsCarsAndCargoAndShowsWhatAMachinePays) {
    Frames(120);
    engine::Node* ui = scene().Find("[UIManager]");
    auto text = [&](engine::Node* n) { return n->GetComponentInChildren<engine::Text>()->text(); };
    engine::Node* carsPill = ui->Find("CarsLeft");
    const engine::Image* progress = carsPill->Find("Track/Fill")->GetComponent<engine::Image>();
    EXPECT_EQ(text(carsPill), "36 left");
    EXPECT_FLOAT_EQ(progress->fillAmount(), 0.0f);
    game.level->Find("Cars")->GetChild(0)->SetActive(false);
    Frames(1);
    EXPECT_EQ(text(carsPill), "35 left");
    EXPECT_NEAR(progress->fillAmount(), 1.0f / 36.0f, 1e-5f) << "the bar fills as the yard is cleared";
    engine::Node* cargo = scene().Find("CargoBoard");
    const std::int32_t capacity = DataManager::gameData->loadCarCount;
    EXPECT_EQ(text(cargo), "0/" + std::to_string(capacity));
    EXPECT_GT(cargo->position().y, game.player->position().y + 2.0f) << "over the stack";
    LoadCarManager::carCount = capacity;
    Frames(1);
    EXPECT_EQ(text(cargo), "FULL");
    LoadCarManager::carCount = 0;

    // Paid at the sell point: "+N" over its pad, and the coin counter punches as it counts up.
    engine::Node* shop = game.level->Find("SellZone");
    game.player->setPosition(shop->position() + engine::Vector3{1.5f, 0.05f, 0});
    Seconds(2.0); // the camera comes over: a label seen at the screen's edge is drawn inside it
    DataManager::gameData->AddMoney(2);
    Frames(1);
    DataManager::gameData->AddMoney(3);
    Frames(1);
    engine::Node* pay = scene().Find("PayBoard");
    ASSERT_TRUE(pay->activeSelf());
    EXPECT_EQ(text(pay), "+5") << "payments close together add up";
    EXPECT_LT(std::abs(pay->position().x - shop->position().x), 0.01f);
    engine::Node* pill = ui->Find("HUD/Coins");
    float biggest = 1.0f;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        biggest = std::max(biggest, pill->localScale().x);
    }
    EXPECT_GT(biggest, 1.1f);
    Seconds(2.0);
    EXPECT_FALSE(pay->activeSelf());
    EXPECT_FLOAT_EQ(pill->localScale().x, 1.0f);

    // While the next yard glides in, the count of the old one is not shown.
    LevelManager::loading = true;
    Frames(1);
    EXPECT_FALSE(carsPill->activeSelf());
    LevelManager::loading = false;
    Frames(1);
    EXPECT_TRUE(carsPill->activeSelf());
}

TEST_F(Guidance, AGoalOutOfSightGetsAnArrowAtTheScreenEdgeOnItsSide) {
    Seconds(3); // the cars stand, the camera has settled
    engine::Node* edge = scene().Find("[UIManager]")->Find("EdgeArrow");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(guide->goal(), Goal::Car);
    EXPECT_FALSE(edge->activeSelf()) << "the nearest car is in sight";
    // Enough to hand in at the part factory, off to the right, to leave the cars for.
    DataManager::gameData->iron = 15;
    Frames(1);
    EXPECT_EQ(guide->goal(), Goal::Car) << "the trip to a car is finished first";
    // The car is crushed, as it were: the trip is over.
    for (engine::Node* car : game.level->Find("Cars")->children())
        if (engine::Vector3::Distance(car->position(), guide->goalPosition()) < 0.01f) car->SetActive(false);
    Frames(1);
    ASSERT_EQ(guide->goal(), Goal::PartFactory);
    EXPECT_TRUE(edge->activeSelf());
    EXPECT_GT(edge->GetComponent<engine::RectTransform>()->anchoredPosition().x, 300.0f);

    // The goal is marked where it is, and every mark of it carries the part factory's gear.
    engine::Node* marker = scene().Find("[Guide]")->Find("GoalMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    const engine::Vector3 zone = guide->goalPosition();
    EXPECT_LT(std::hypot(marker->position().x - zone.x, marker->position().z - zone.z), 0.01f);
    EXPECT_GT(marker->position().y, zone.y + 2.0f) << "over it";
    const float low = marker->position().y;
    Seconds(0.4);
    EXPECT_GT(std::abs(marker->position().y - low), 0.05f) << "it bobs";
    for (const auto& [root, where] :
         {std::pair{"[Guide]", "GoalMarker/MarkerIcon"}, std::pair{"[Guide]", "Chevron/ChevronIcon"},
          std::pair{"[UIManager]", "EdgeArrow"}}) {
        engine::Node* mark = scene().Find(root)->Find(where);
        ASSERT_NE(mark, nullptr) << where;
        const auto* icon = mark->Find("GoalIcon/Icon")->GetComponent<engine::Image>();
        EXPECT_EQ(icon->sprite(), engine::Sprites::Icon(engine::SpriteIcon::Gear)) << where;
    }
}

// A goal seen just under the top bar has its marker, high over it, seen behind the bar: it is
// hidden there rather than shown half covered, and shows again once clear of the bar.
TEST_F(Guidance, AMarkerTheTopBarWouldHalfCoverIsHidden) {
    Seconds(3);
    ASSERT_EQ(guide->goal(), Goal::Car);
    engine::Node* marker = scene().Find("[Guide]")->Find("GoalMarker");
    ASSERT_TRUE(marker->activeSelf());
    // The camera held still, to be moved by hand.
    scene().Find("CM vcam")->GetComponent<engine::VirtualCamera>()->setEnabled(false);
    engine::Camera* camera = engine::Camera::main();
    engine::Node& eye = camera->node();
    const engine::Vector3 goal = guide->goalPosition();
    // The camera moved along its own up until the goal is seen at `y`.
    const auto goalSeenAt = [&](float y) {
        for (int i = 0; i < 5000; ++i) {
            const float seen = camera->WorldToViewportPoint(goal).y;
            if (std::abs(seen - y) < 0.004f) break;
            eye.setPosition(eye.position() + eye.up() * (seen > y ? 0.005f : -0.005f));
        }
        Frames(1);
    };
    struct Case {
        float goalAt;
        bool shown;
    };
    for (const Case c : {Case{0.74f, false}, Case{0.5f, true}, Case{0.71f, false}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.goalAt);
        goalSeenAt(c.goalAt);
        ASSERT_EQ(guide->goal(), Goal::Car) << "the goal itself is in sight";
        EXPECT_FALSE(scene().Find("[UIManager]")->Find("EdgeArrow")->activeSelf());
        EXPECT_EQ(marker->activeSelf(), c.shown);
        if (!c.shown) continue;
        // Shown, its icon stands whole under the bar: the board's top edge, square to the view.
        const engine::Node* icon = marker->Find("MarkerIcon");
        const float half =
            0.5f * icon->GetComponent<engine::RectTransform>()->sizeDelta().y * icon->lossyScale().y;
        EXPECT_LT(camera->WorldToViewportPoint(icon->position() + eye.up() * half).y, 0.78f);
    }
}

// A thumb holding the stick where the edge arrow stands would hide it: the arrow moves along the
// screen's edge out from under the ring, and comes back once the thumb lifts.
TEST_F(Guidance, TheEdgeArrowStaysClearOfTheHeldStick) {
    Seconds(3);
    DataManager::gameData->iron = 15; // the part factory, off to the right, is worth the trip
    for (engine::Node* car : game.level->Find("Cars")->children())
        if (engine::Vector3::Distance(car->position(), guide->goalPosition()) < 0.01f) car->SetActive(false);
    Frames(1);
    ASSERT_EQ(guide->goal(), Goal::PartFactory);
    engine::Node* edge = scene().Find("[UIManager]")->Find("EdgeArrow");
    ASSERT_TRUE(edge->activeSelf()) << GoalName(guide->goal());
    auto* place = edge->GetComponent<engine::RectTransform>();
    const engine::Vector2 alone = place->anchoredPosition();
    const engine::Vector2 at = place->worldRect().center();
    engine::Input::FeedMousePosition(at);
    engine::Input::FeedMouseButton(0, true);
    Frames(1);
    engine::Input::FeedMousePosition(at + engine::Vector2{0, -20});
    Frames(2);
    const engine::Joystick* stick = engine::Joystick::main();
    ASSERT_TRUE(stick->dragging()) << "the press landed where the stick is taken";
    const engine::Rect ring = stick->baseImage()->node().GetComponent<engine::RectTransform>()->worldRect();
    const engine::Rect arrow = place->worldRect();
    EXPECT_GT(engine::Vector2::Distance(arrow.center(), ring.center()), (ring.width + arrow.width) * 0.5f)
        << "the arrow stands clear of the ring";
    engine::Input::FeedMouseButton(0, false);
    Frames(2);
    EXPECT_LT(engine::Vector2::Distance(place->anchoredPosition(), alone), 60.0f) << "and goes back";
}

TEST_F(Guidance, ThePointerRestsWhileLevelsSwapAndFindsTheNextLevelsGoals) {
    Frames(120);
    engine::Node* first = game.level.get();
    for (engine::Node* car : first->Find("Cars")->children()) car->SetActive(false);
    Frames(1);
    EXPECT_EQ(guide->goal(), Goal::Finish) << "every car crushed";
    game.player->setPosition(first->Find("Completed")->position() + engine::Vector3{0, 0.05f, 0});
    Steps(5);
    EXPECT_EQ(guide->goal(), Goal::None) << "the level is won";
    EXPECT_FALSE(scene().Find("[Guide]")->Find("Chevron")->activeSelf());
    scene().Find("LevelComplete")->Find("NextBtn")->GetComponent<engine::Button>()->Click();
    Seconds(8.0);
    engine::Node* second = FuncManager::GetManager<LevelManager>()->currentLevel.get();
    ASSERT_NE(second, first);
    // The yard's reward would buy an upgrade first.
    DataManager::gameData->money = 0;
    Frames(1);
    ASSERT_EQ(guide->goal(), Goal::Car);
    EXPECT_GT(guide->view().carsReachable + guide->view().carsBeyondBridge, 0);
    engine::Node* nearest = nullptr;
    for (engine::Node* car : second->Find("Cars")->children())
        if (car->activeSelf() &&
            (!nearest || engine::Vector3::Distance(car->position(), game.player->position()) <
                             engine::Vector3::Distance(nearest->position(), game.player->position())))
            nearest = car;
    ASSERT_NE(nearest, nullptr);
    EXPECT_LT(engine::Vector3::Distance(guide->goalPosition(), nearest->position()), 0.01f)
        << "a car of the new level";
}

namespace {

// One yard alone, a few of its cars left standing, and a scripted player who only ever pushes the
// stick the way the chevron on the ground points.
class GuidedYard : public TestScene {
protected:
    void Play(const std::string& name) {
        for (const auto& level : content::DefaultLevels().levels)
            if (level->name == name) game = content::BuildGame(scene(), {}, {level});
        ASSERT_TRUE(game.level) << name;
        guide = scene().Find("[Guide]")->GetComponent<GoalGuide>();
        chevron = scene().Find("[Guide]")->Find("Chevron");
        Frames(120); // the cars appear
    }
    // Crushes, as it were, every car outside the box x0..x1, z0..z1 of the yard.
    void KeepCarsIn(float x0, float x1, float z0, float z1) {
        for (engine::Node* car : game.level->Find("Cars")->children()) {
            const engine::Vector3 at = car->position();
            if (at.x < x0 || at.x > x1 || at.z < z0 || at.z > z1) car->SetActive(false);
        }
    }
    int CarsLeft() const {
        int n = 0;
        for (const engine::Node* car : game.level->Find("Cars")->children()) n += car->activeSelf() ? 1 : 0;
        return n;
    }
    // Follows the chevron until `arrived` says so or `seconds` pass; with the chevron hidden (right by
    // the goal) the stick stays as it was.
    template <class Arrived> bool FollowTheChevron(double seconds, Arrived arrived) {
        const double until = engine::Time::unscaledTime() + seconds;
        engine::Vector2 stick{0, 1};
        while (engine::Time::unscaledTime() < until) {
            if (arrived()) return true;
            if (chevron->activeSelf()) {
                const engine::Vector3 f = chevron->forward();
                stick = {f.x, f.z};
            }
            engine::Input::FeedStick(stick);
            Frames(1);
        }
        return arrived();
    }
    bool FollowTheChevronTo(const engine::Node& zone) {
        return FollowTheChevron(60.0,
                                [&] { return engine::Vector3::Distance(At(), zone.position()) < 3.0f; });
    }
    engine::Vector3 At() const { return game.player->position(); }

    content::GameHandles game;
    GoalGuide* guide = nullptr;
    engine::Node* chevron = nullptr;
};

} // namespace

// Straight at the goal these would end against a fence, in the water or at a gate.
TEST_F(GuidedYard, TheChevronLeadsRoundFencesAndOntoTheRaftToTheCarsLeft) {
    struct Case {
        const char* what;
        const char* yard;
        // The cars kept, as a box of the yard.
        float x0, x1, z0, z1;
    };
    const Case cases[] = {
        {"past the first fence of the S", "Level3", -30, 30, 22, 32},
        {"round both turns of the S", "Level3", -30, 30, 38, 46},
        {"across the raft to the island", "Level4", -30, -6, 62, 100},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Play(c.yard);
        KeepCarsIn(c.x0, c.x1, c.z0, c.z1);
        const int left = CarsLeft();
        ASSERT_GT(left, 0) << c.what;
        Frames(1);
        ASSERT_EQ(GoalName(guide->goal()), std::string("car")) << c.what;
        EXPECT_EQ(guide->view().carsBeyondBridge, 0) << c.what << ": no bridge stands in the way";
        const bool reached = FollowTheChevron(60.0, [&] { return CarsLeft() < left; });
        EXPECT_TRUE(reached) << c.what << ": no car crushed; the loader stopped at x " << At().x << " z "
                             << At().z;
    }
}

// On the island yard the raft leads to the island's cars and back, and the bridge to the far
// yard's cars and the finish: each goal is led to by its own way.
TEST_F(GuidedYard, TheRaftAndTheBridgeEachLeadWhereTheyGo) {
    Play("Level4");
    KeepCarsIn(-30, 30, 62, 100);
    Frames(1);
    const GuideView before = guide->view();
    EXPECT_GT(before.carsReachable, 0) << "the island's cars are reached by the raft";
    EXPECT_GT(before.carsBeyondBridge, 0) << "the far yard's cars only by the bridge";
    EXPECT_EQ(before.carsReachable + before.carsBeyondBridge, CarsLeft());

    // Over on the island: back by the raft to the upgrade pad once a purchase is affordable.
    KeepCarsIn(-30, -6, 62, 100);
    ASSERT_TRUE(FollowTheChevron(60.0, [&] { return At().x < -6 && At().z > 64; }))
        << "the island is reached";
    DataManager::gameData->money = 100000;
    engine::Node* pad = game.level->Find("UpgradeZone");
    ASSERT_NE(pad, nullptr);
    Frames(1);
    ASSERT_EQ(GoalName(guide->goal()), std::string("upgrade"));
    EXPECT_TRUE(FollowTheChevronTo(*pad))
        << "from the island to the upgrade pad; stopped at x " << At().x << " z " << At().z;

    // Every car crushed, the bridge still closed: the way to the finish begins at the bridge.
    for (engine::Node* car : game.level->Find("Cars")->children()) car->SetActive(false);
    DataManager::gameData->money = 0;
    engine::Node* bridgeZone = game.level->Find("Bridge4");
    ASSERT_NE(bridgeZone, nullptr);
    Frames(1);
    ASSERT_EQ(GoalName(guide->goal()), std::string("finish"));
    EXPECT_TRUE(FollowTheChevronTo(*bridgeZone)) << "stopped at x " << At().x << " z " << At().z;
}

// A purchase that would leave too little for the bridge to the cars still beyond it would strand
// the player on this side: the upgrade pad is led to only when the money left, with what the cars
// still standing on this side will pay, covers the bridge too.
TEST_F(GuidedYard, TheUpgradePadWaitsUntilTheBridgeOnIsPaidForOrAffordableToo) {
    struct Case {
        const char* what;
        std::int32_t money;
        bool bridgeOpen;
        // How many cars on this side are left standing (all of them when negative).
        int carsHere;
        const char* goal;
    };
    const Case cases[] = {
        {"an upgrade: the cars on this side will pay for the bridge", 150, false, -1, "upgrade"},
        {"an upgrade, but two cars left and nothing for the bridge", 150, false, 2, "car"},
        {"two cars left and enough for both", 300, false, 2, "upgrade"},
        {"the bridge already open", 150, true, 2, "upgrade"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Play("Level2");
        engine::Node* zone = game.level->Find("Bridge2");
        ASSERT_NE(zone, nullptr);
        if (c.bridgeOpen) zone->GetComponent<CreateBridge>()->bridge->SetActive(true);
        int kept = 0;
        for (engine::Node* car : game.level->Find("Cars")->children())
            if (car->position().z < zone->position().z && c.carsHere >= 0 && kept++ >= c.carsHere)
                car->SetActive(false);
        DataManager::gameData->money = c.money;
        Frames(2);
        EXPECT_GT(guide->view().carsReachable + guide->view().carsBeyondBridge, 0);
        EXPECT_EQ(GoalName(guide->goal()), std::string(c.goal)) << c.what;
    }
}
