// The level flow and the bridge in the game's own scene: winning level 1, the swap to level 2,
// the loader kept through it, a bridge paid for in the yard, and cars delivered to a player who
// could otherwise never pay for it.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "economy/MeshChange.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/GoalGuide.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/LoadCarManager.h"
#include "vehicle/PlayerController.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class GameFlow : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        game = content::BuildGame(scene(), {}, Levels());
        Frames(120);
    }
    virtual content::LevelSet Levels() const { return content::DefaultLevels().levels; }
    engine::Node* Level() const { return game.level.get(); }
    // Every car of the level crushed, as far as the finish can tell.
    void CrushAll(engine::Node& level) {
        for (engine::Node* car : level.Find("Cars")->children()) car->SetActive(false);
    }
    void Drop(engine::Node& at) { game.player->setPosition(at.position() + engine::Vector3{0, 0.05f, 0}); }

    content::GameHandles game;
};

TEST_F(GameFlow, WinningTheFirstLevelBringsTheSecondUnderTheLoader) {
    engine::Node* first = Level();
    const engine::Ref<engine::Node> firstRef = first;
    engine::Node* finish = first->Find("Completed");
    Drop(*finish);
    Steps(5);
    EXPECT_FALSE(LevelManager::loading) << "cars are still standing";

    DataManager::gameData->AddMoney(40); // earned in the yard
    CrushAll(*first);
    game.player->setPosition({0, 0.05f, 60});
    Steps(5);
    const std::int32_t before = DataManager::gameData->money;
    Drop(*finish);
    Steps(5);
    EXPECT_TRUE(LevelManager::loading);
    EXPECT_EQ(LevelManager::leveNo(), 2);
    engine::Node* panel = scene().Find("LevelComplete");
    ASSERT_NE(panel, nullptr);
    Frames(1);
    // Celebrated with a burst of coins onto the counter, and paid for.
    engine::Node* burst = scene().Find("[UIManager]")->Find("CoinBurst");
    EXPECT_EQ(burst->childCount(), 10);
    EXPECT_EQ(DataManager::gameData->money, before + 150) << "the first yard's reward";
    auto line = [&](const char* name) {
        return panel->Find(std::string("Summary/") + name)->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(line("Cars"), "Cars crushed 36");
    EXPECT_EQ(line("Coins"), "Coins earned 40");
    EXPECT_EQ(line("Time").rfind("Time 0:0", 0), 0u) << line("Time");
    EXPECT_EQ(line("Reward"), "Reward +150");
    engine::Node* caption = scene().Find("[UIManager]")->Find("SwapCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->activeSelf()) << "nothing is held yet";
    panel->Find("NextBtn")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(scene().Find("LevelUI")->GetChild(0)->GetComponent<engine::Text>()->text(), "Level 2");

    Seconds(1.0);
    // Held where it was while its ground sinks away, and told why.
    EXPECT_FALSE(game.player->GetComponent<PlayerController>()->enabled());
    EXPECT_TRUE(caption->activeSelf());
    Seconds(6.0);
    auto* manager = FuncManager::GetManager<LevelManager>();
    engine::Node* second = manager->currentLevel.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Level2");
    EXPECT_FLOAT_EQ(second->position().y, 0.0f);
    EXPECT_FALSE(firstRef); // sunk out of view and destroyed
    EXPECT_FALSE(LevelManager::loading);
    EXPECT_TRUE(game.player->GetComponent<PlayerController>()->enabled());
    EXPECT_FALSE(caption->activeSelf());
    EXPECT_FALSE(game.player->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_LT(engine::Vector3::Distance(game.player->position(), {0, 0, 0}), 1.0f);
    EXPECT_GT(second->Find("Cars")->childCount(), 0);
}

TEST_F(GameFlow, TheBridgeAcrossTheWaterOpensOncePaidFor) {
    engine::Node* zone = Level()->Find("Bridge1");
    ASSERT_NE(zone, nullptr);
    auto* site = zone->GetComponent<CreateBridge>();
    engine::Node* bridge = site->bridge.get();
    engine::Node* gate = Level()->Find("BridgeGate");
    EXPECT_FALSE(bridge->activeSelf());
    EXPECT_TRUE(gate->activeSelf());
    const std::string price = site->costMoney.get()->text();
    EXPECT_EQ(price, std::to_string(site->count));

    DataManager::gameData->money = 1000;
    Drop(*zone);
    Steps(site->count + 3);
    Frames(1);
    EXPECT_TRUE(bridge->activeSelf());
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_FALSE(site->cost.get()->activeSelf());
    EXPECT_EQ(DataManager::gameData->money, 1000 - site->count);
}

// Played from the first yard that has a raft.
class FerryYard : public GameFlow {
protected:
    content::LevelSet Levels() const override {
        for (const auto& level : content::DefaultLevels().levels)
            if (!level->ferries.empty()) return {level};
        return {};
    }
};

TEST_F(FerryYard, TheFerryCarriesTheLoaderAcrossTheWaterAndBack) {
    engine::Node* ferry = Level()->Find("Ferry");
    ASSERT_NE(ferry, nullptr);
    const engine::Vector3 nearBank = ferry->position();
    const engine::Vector3 farBank = Level()->Find("FarBank")->position();
    engine::Node* stick = scene().Find("PlayerJoystick");
    engine::Node* nearGate = Level()->Find("NearBankGate");
    engine::Node* farGate = Level()->Find("FarBankGate");
    // Only the bank the raft lies at is open onto the water.
    EXPECT_FALSE(nearGate->activeSelf());
    EXPECT_TRUE(farGate->activeSelf());
    Drop(*ferry);
    Frames(2);
    EXPECT_FALSE(stick->activeSelf());
    Seconds(2.5);
    EXPECT_EQ(ferry->position(), farBank);
    EXPECT_EQ(game.player->parent(), nullptr);
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_NEAR(game.player->position().z, farBank.z, 0.5f);
    EXPECT_TRUE(nearGate->activeSelf());
    EXPECT_FALSE(farGate->activeSelf());
    // Standing on after arriving is no new ride.
    Seconds(1.0);
    EXPECT_EQ(ferry->position(), farBank);

    // Off onto the far bank, back on: home again.
    game.player->setPosition(farBank + engine::Vector3{0, 0.05f, 5});
    Steps(3);
    Drop(*ferry);
    Seconds(3.0);
    EXPECT_EQ(ferry->position(), nearBank);
}

// The first yard with its money spent and every car this side of the closed bridge crushed; the
// cars beyond it still stand.
class StrandedYard : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        Seconds(1.0); // every car of the level spawned
        site = Level()->Find("Bridge1")->GetComponent<CreateBridge>();
        GameData& r = *DataManager::gameData;
        // What is left after an upgrade was bought.
        r.money = 40, r.iron = 0, r.part = 0;
        r.RecycleData->CurrentCapacity = 0;
        r.FactoryData->CurrentCapacity = 0;
        bank = content::DefaultLevels().levels.front()->bridges.front().nearZ;
        for (engine::Node* car : Standing())
            if (car->position().z < bank) car->SetActive(false);
        ASSERT_FALSE(Standing().empty());
    }
    void TearDown() override {
        LoadCarManager::carCount = 0;
        GameFlow::TearDown();
    }
    std::vector<engine::Node*> Standing(bool thisSideOnly = false) const {
        std::vector<engine::Node*> cars;
        for (engine::Node* car : Level()->Find("Cars")->children())
            if (car->activeSelf() && !(thisSideOnly && car->position().z > bank)) cars.push_back(car);
        return cars;
    }
    GoalGuide* Guide() {
        for (engine::Node* root : scene().roots())
            if (auto* guide = root->GetComponentInChildren<GoalGuide>(true)) return guide;
        return nullptr;
    }

    CreateBridge* site = nullptr;
    float bank = 0;
};

TEST_F(StrandedYard, FreshCarsComeOnThisSideAndTheFinishWaitsForThem) {
    const std::size_t beyond = Standing().size();
    Seconds(1.5);
    EXPECT_TRUE(Standing(true).empty()) << "a moment's shortfall brings no cars";
    Seconds(3.0);
    const std::vector<engine::Node*> cars = Standing(true);
    ASSERT_FALSE(cars.empty());
    EXPECT_LE(cars.size(), 6u) << "a few at a time";
    EXPECT_EQ(Standing().size(), beyond + cars.size()) << "all of them on the loader's side";
    const content::LevelData& yard = *content::DefaultLevels().levels.front();
    for (const engine::Node* car : cars) {
        // Worth what the level's cars of its kind are worth.
        bool known = false;
        for (const content::LevelCarGroup& group : yard.cars)
            known |= group.kind == car->name() &&
                     car->GetComponent<MeshChange>()->coinCount == group.coinCount &&
                     car->GetComponent<MeshChange>()->partCount == group.partCount;
        EXPECT_TRUE(known) << car->name();
    }
    GoalGuide* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->goal(), Goal::Car);
    bool leadsToOne = false;
    for (const engine::Node* car : cars) leadsToOne |= guide->goalPosition() == car->position();
    EXPECT_TRUE(leadsToOne) << "the pointer leads to a delivered car";
    // "N left" counts them as it counts every car of the level.
    EXPECT_EQ(guide->view().carsReachable, static_cast<int>(cars.size()));
    EXPECT_EQ(guide->view().carsBeyondBridge, static_cast<int>(beyond));

    // They are cars of the level: the finish waits until they are crushed too.
    engine::Node* finish = Level()->Find("Completed");
    Drop(*finish);
    Steps(5);
    EXPECT_FALSE(LevelManager::loading);
    // The last of them crushed while the loader still stands at the finish: won, without
    // driving out and in again.
    CrushAll(*Level());
    Steps(5);
    EXPECT_TRUE(LevelManager::loading);
}

TEST_F(StrandedYard, NothingComesWhileThePlayerCanStillPay) {
    // Each leaves enough, counted at the machines' rates, to pay the rest of the price.
    const std::int32_t enough = site->count + 10;
    const struct {
        const char* what;
        std::function<void()> keep;
    } cases[] = {
        {"the money", [&] { DataManager::gameData->money = enough; }},
        {"parts to sell", [&] { DataManager::gameData->part = enough; }},
        {"iron to hand in", [&] { DataManager::gameData->iron = enough; }},
        {"the recycler's stock",
         [&] {
             DataManager::gameData->RecycleData->CurrentCapacity = 100,
             DataManager::gameData->part = enough - 100;
         }},
        {"cargo on its way to the recycler", [] { LoadCarManager::carCount = 5; }},
        {"a car still standing", [this] { Level()->Find("Cars")->GetChild(0)->SetActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.keep();
        const std::size_t before = Standing().size();
        Seconds(5.0);
        EXPECT_EQ(Standing().size(), before);
    }
}
