// The level flow and the bridge in the game's own scene: winning level 1, the swap to level 2,
// the loader kept through it, and a bridge paid for in the yard.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "vehicle/CreateBridge.h"
#include "vehicle/PlayerController.h"

#include <gtest/gtest.h>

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

    CrushAll(*first);
    game.player->setPosition({0, 0.05f, 60});
    Steps(5);
    Drop(*finish);
    Steps(5);
    EXPECT_TRUE(LevelManager::loading);
    EXPECT_EQ(LevelManager::leveNo(), 2);
    engine::Node* panel = scene().Find("LevelComplete");
    ASSERT_NE(panel, nullptr);
    Frames(1);
    // Celebrated with a burst of coins onto the counter.
    engine::Node* burst = scene().Find("[UIManager]")->Find("CoinBurst");
    EXPECT_EQ(burst->childCount(), 10);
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
