// The pointer in the whole game, with a scripted player who only ever pushes the stick the way the
// chevron points: it leads to the cars, to the recycler once the cargo is full, and away again
// once the cargo has been unloaded.
#include "content/Game.h"

#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/GoalGuide.h"
#include "vehicle/LoadCarManager.h"

#include <algorithm>
#include <cmath>
#include <string>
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
    EXPECT_EQ(text(ui->Find("CarsLeft")), "36 left");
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
    Frames(1);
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
}

TEST_F(Guidance, AGoalOutOfSightGetsAnArrowAtTheScreenEdgeOnItsSide) {
    Seconds(3); // the cars stand, the camera has settled
    engine::Node* edge = scene().Find("[UIManager]")->Find("EdgeArrow");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(guide->goal(), Goal::Car);
    EXPECT_FALSE(edge->activeSelf()) << "the nearest car is in sight";
    DataManager::gameData->iron = 8; // to hand in at the part factory, off to the right
    Frames(1);
    ASSERT_EQ(guide->goal(), Goal::PartFactory);
    EXPECT_TRUE(edge->activeSelf());
    EXPECT_GT(edge->GetComponent<engine::RectTransform>()->anchoredPosition().x, 300.0f);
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
