#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "vehicle/BridgeManager.h"
#include "vehicle/CameraControl.h"
#include "vehicle/CreateBridge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

engine::Template PriceTag() {
    return engine::Template("BridgeCost", [](engine::Node& root) {
        root.scene().CreateNode("Text", &root)->AddComponent<engine::Text>();
    });
}

} // namespace

class Bridges : public TestScene {
protected:
    // A bridge site named `key` with the loader standing in its zone (or beside it), woken with
    // the record, the pool of price tags and the opened-bridge list.
    void Build(const std::string& key, std::int32_t price, std::int32_t money, bool inZone = true) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("Managers");
        registry->AddComponent<FuncManager>();
        Node("DataManager", registry)->AddComponent<DataManager>();
        auto* pools = Node("LPoolManager", registry)->AddComponent<LPoolManager>();
        pools->pools.emplace_back(PriceTag(), 1);
        Node("[BridgeManager]")->AddComponent<BridgeManager>();

        zone = Node(key);
        zone->setPosition({10, 0, 0});
        zone->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.size = {4, 2, 4}, .isTrigger = true});
        site = zone->AddComponent<CreateBridge>();
        site->count = price;
        bridge = Node("BridgeModel");
        site->bridge = bridge;
        engine::Node* marker = Node("UIPos", zone);
        marker->setLocalPosition({0, 3, 1});
        site->UIPos = marker;

        player = Node(NameManager::Player);
        player->setTag(NameManager::Player);
        player->setPosition(inZone ? engine::Vector3{10, 0.5f, 0} : engine::Vector3{30, 0.5f, 0});
        player->AddComponent<engine::Rigidbody>(
            engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
        player->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.size = {1, 1, 1}, .isTrigger = true});
        startMoney = money;
    }

    // Wakes the scene, gives the record its money and runs the bridge's first frame.
    void Begin() {
        DataManager::gameData->money = startMoney;
        DataManager::gameData->speed = DataManager::gameData->minSpeed();
        Frames(1);
    }

    std::string Label() const { return site->costMoney.get()->text(); }
    GameData& data() const { return *DataManager::gameData; }
    // The stored record, as the next run would read it.
    std::int32_t StoredMoney() const {
        DataManager::UpdateCarData();
        return DataManager::gameData->money;
    }
    // Moves the loader out of the zone or back in; the zone hears it in the next step.
    void Stand(bool inZone) {
        player->setPosition(inZone ? engine::Vector3{10, 0.5f, 0} : engine::Vector3{30, 0.5f, 0});
    }

    // A new scene over the same store, as a restarted game.
    void NextRun() {
        const auto stored = engine::Settings::Entries();
        TearDown();
        SetUp();
        for (const auto& e : stored) {
            if (e.kind == engine::Settings::Kind::Int)
                engine::Settings::SetInt(e.key, e.intValue);
            else
                engine::Settings::SetString(e.key, e.text);
        }
    }

    engine::Node* zone = nullptr;
    engine::Node* bridge = nullptr;
    engine::Node* player = nullptr;
    CreateBridge* site = nullptr;
    std::int32_t startMoney = 0;
};

TEST_F(Bridges, APricePaidUnitByUnitOpensTheBridgeInTheStepAfterTheLast) {
    Build("Bridge1", 100, 150, false);
    Begin();
    EXPECT_FALSE(bridge->activeSelf());
    EXPECT_TRUE(site->cost.get()->activeSelf());
    // The tag stands at the marker's place carried through the zone.
    EXPECT_EQ(site->cost.get()->position(), (engine::Vector3{10, 3, 1}));
    EXPECT_EQ(Label(), "100");

    Stand(true);
    Steps(100);
    EXPECT_EQ(data().money, 50);
    EXPECT_EQ(Label(), "0");
    EXPECT_FALSE(bridge->activeSelf());
    EXPECT_EQ(CameraControl::fieldView, CameraControl::maxFieldView);

    Steps(1);
    EXPECT_TRUE(bridge->activeSelf());
    EXPECT_FALSE(site->cost.get()->activeSelf());
    EXPECT_FALSE(zone->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(data().speed, data().maxSpeed);
    EXPECT_EQ(CameraControl::fieldView, CameraControl::minFieldView);
    EXPECT_EQ(engine::Settings::GetString(NameManager::PreBridgeData), "[\"Bridge1\"]");
    EXPECT_EQ(data().money, 50);
    EXPECT_EQ(StoredMoney(), 50);
}

TEST_F(Bridges, WithoutMoneyThePriceWaitsAndIsPaidOffOnALaterVisit) {
    Build("Bridge1", 100, 30);
    Begin();
    Steps(40);
    EXPECT_EQ(data().money, 0);
    EXPECT_EQ(Label(), "70");
    EXPECT_EQ(data().Bridge->at("Bridge1"), 70);
    EXPECT_FALSE(bridge->activeSelf());

    Stand(false);
    Steps(2);
    EXPECT_EQ(CameraControl::fieldView, CameraControl::minFieldView);
    data().money = 80;
    Stand(true);
    Steps(70);
    EXPECT_EQ(data().money, 10);
    EXPECT_EQ(Label(), "0");
    Steps(1);
    EXPECT_TRUE(bridge->activeSelf());
    EXPECT_EQ(StoredMoney(), 10);
}

TEST_F(Bridges, ThePriceLeftAndTheOpenedBridgesCarryIntoTheNextRun) {
    Build("Bridge1", 100, 30);
    Begin();
    Steps(40);
    EXPECT_EQ(data().Bridge->at("Bridge1"), 70);

    // A new run meets the same site with another full price: what is left stands.
    NextRun();
    Build("Bridge1", 250, 0);
    Begin();
    EXPECT_EQ(Label(), "70");

    // A site already opened starts open, whatever its price says.
    engine::Settings::SetString(NameManager::PreBridgeData, "[\"Bridge1\"]");
    NextRun();
    Build("Bridge1", 100, 500);
    Begin();
    EXPECT_TRUE(bridge->activeSelf());
    EXPECT_FALSE(site->cost.get()->activeSelf());
    EXPECT_FALSE(zone->GetComponent<engine::BoxCollider>()->enabled());
    Steps(5);
    EXPECT_EQ(data().money, 500);
}

TEST_F(Bridges, ASiteMetForTheFirstTimeAddsItsFullPrice) {
    struct Case {
        std::int32_t price, money, moneyAfterOneStep;
        bool openAfterOneStep;
    };
    // A free bridge opens in the first step without taking money.
    for (Case c : {Case{250, 10, 9, false}, Case{0, 10, 10, true}}) {
        SCOPED_TRACE("price " + std::to_string(c.price));
        TearDown();
        SetUp();
        Build("Bridge7", c.price, c.money);
        Begin();
        Steps(1);
        EXPECT_EQ(data().Bridge->at("Bridge7"), c.price - (c.price > 0 ? 1 : 0));
        EXPECT_EQ(data().money, c.moneyAfterOneStep);
        EXPECT_EQ(bridge->activeSelf(), c.openAfterOneStep);
    }
}

TEST_F(Bridges, TheStoredListOfOpenedBridges) {
    struct Case {
        const char* stored;
        std::vector<std::string> open;
        const char* afterOpening;
        // What could not be read is kept aside rather than written over.
        bool keptAside = false;
    };
    const Case cases[] = {
        {"", {}, "[\"B\"]"},
        {"{}", {}, "[\"B\"]"},
        {"[\"A\",\"C\"]", {"A", "C"}, "[\"A\",\"C\",\"B\"]"},
        {"not json", {}, "[\"B\"]", true},
        {"[\"A\",3]", {"A"}, "[\"A\",\"B\"]"},
        // Repeats left by older runs count once; a bridge opened again is not added again.
        {"[\"A\",\"B\",\"A\",\"B\"]", {"A", "B"}, "[\"A\",\"B\"]"},
        {"[\"B\"]", {"B"}, "[\"B\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Settings::DeleteAll();
        if (*c.stored) engine::Settings::SetString(NameManager::PreBridgeData, c.stored);
        EXPECT_EQ(BridgeManager::ReadStored(), c.open);
        BridgeManager::SetActiveBridge("B");
        EXPECT_EQ(engine::Settings::GetString(NameManager::PreBridgeData), c.afterOpening);
        EXPECT_EQ(engine::Settings::GetString(NameManager::PreBridgeData + ".unreadable"),
                  c.keptAside ? c.stored : "");
    }
}

TEST_F(Bridges, AStoredListNestedTooDeepOrTooLongIsKeptAsideNotFollowed) {
    struct Case {
        std::string stored;
        const char* why;
    };
    const Case cases[] = {
        // What `scrapyard settings set` can put there: it once crashed every later start.
        {std::string(131000, '['), "nested deeper than"},
        {"[" + std::string(BridgeManager::maxStoredDepth, '[') +
             std::string(BridgeManager::maxStoredDepth, ']') + "]",
         "nested deeper than"},
        {"[\"" + std::string(BridgeManager::maxStoredText, 'a') + "\"]", "bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Settings::DeleteAll();
        engine::Settings::SetString(NameManager::PreBridgeData, c.stored);
        engine::LogCapture log;
        EXPECT_TRUE(BridgeManager::ReadStored().empty());
        EXPECT_TRUE(log.Contains(c.why)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(log.Contains("\"" + NameManager::PreBridgeData + "\""));
        EXPECT_TRUE(engine::Settings::GetString(NameManager::PreBridgeData + ".unreadable") == c.stored);
    }
    // A list nested as deep as it may be reads, leaving its nested entries out.
    engine::Settings::SetString(NameManager::PreBridgeData, "[\"A\",[[\"x\"]]]");
    EXPECT_EQ(BridgeManager::ReadStored(), std::vector<std::string>{"A"});
}

TEST_F(Bridges, TheManagerWritesBackAListWithRepeatsOrOverlongNamesCleaned) {
    const std::string overlong(DataManager::maxBridgeName + 1, 'x');
    engine::Settings::SetString(NameManager::PreBridgeData, "[\"A\",\"A\",\"" + overlong + "\",\"C\",\"A\"]");
    Build("Bridge1", 100, 0);
    EXPECT_EQ(BridgeManager::activeBridge, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(engine::Settings::GetString(NameManager::PreBridgeData), "[\"A\",\"C\"]");
}

TEST_F(Bridges, OpeningLogsTheListAndLeavesTheLoadedListAsItWas) {
    Build("Bridge1", 0, 0);
    Frames(1);
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    Steps(1);
    EXPECT_TRUE(log.Contains("ActiveBridge:[\"Bridge1\"]"));
    EXPECT_TRUE(BridgeManager::activeBridge.empty());
}
