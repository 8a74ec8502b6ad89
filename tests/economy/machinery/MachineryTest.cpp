// The machinery as the game's scene builds it: the loader driven (placed) into each zone in turn
// turns cargo into stock, stock into iron, iron into parts and parts into money.
#include "content/Build.h"
#include "content/Game.h"

#include "devtools/Autopilot.h"

#include "economy/IronCollect.h"
#include "economy/PartFactory.h"
#include "economy/RecycleCar.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/UIManager.h"
#include "ui/UpgradePanel.h"
#include "vehicle/LoadCarManager.h"

#include <vector>

using engine::Vector3;

namespace {

class Machinery : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        engine::Random::InitState(7);
        handles = content::BuildGame(scene(), {.autoplay = autoplay});
        Frames(2);
    }

    // Pieces as the pickup leaves them: children of the loader in their slots, tagged, visible.
    void LoadCargo(int pieces) {
        for (int i = 0; i < pieces; ++i) {
            engine::Node* piece = content::AddMesh(*handles.player, "Piece" + std::to_string(i),
                                                   content::IronMesh(), LoadCarManager::GetPos());
            piece->setTag(NameManager::Car);
        }
    }

    bool autoplay = false;

    GameData& data() { return *DataManager::gameData; }

    // Stands the loader still on the centre of `zone`.
    void Park(const engine::Node& zone) {
        engine::Node& loader = *handles.player;
        loader.setPosition(zone.position() + Vector3{0, 0.05f, 0});
        if (auto* body = loader.GetComponent<engine::Rigidbody>()) body->setVelocity(Vector3::zero());
    }

    void ParkAway() { Park(*handles.level->Find("StartPad")); }

    engine::Node* ZoneTagged(const std::string& tag) {
        const auto zones = scene().FindNodesWithTag(tag);
        return zones.empty() ? nullptr : zones.front();
    }

    content::GameHandles handles;
};

TEST_F(Machinery, EveryMachineIsWiredToTheLevelAndTheHud) {
    auto* recycler = handles.player->GetComponent<RecycleCar>();
    ASSERT_NE(recycler, nullptr);
    for (const auto* ref :
         {&recycler->recyclePos, &recycler->GC, &recycler->UICoinPos, &recycler->UIPartPos, &recycler->start})
        EXPECT_NE(ref->get(), nullptr);
    EXPECT_NE(ZoneTagged(NameManager::Recycle), nullptr);
    EXPECT_NE(ZoneTagged(NameManager::Factory), nullptr);
    EXPECT_NE(ZoneTagged(NameManager::Upgrade), nullptr);
    EXPECT_NE(ZoneTagged(NameManager::SellShop), nullptr);

    auto* iron = scene().FindObjectOfType<RecycleFactory>();
    auto* parts = scene().FindObjectOfType<PartFactory>();
    ASSERT_NE(iron, nullptr);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(iron->countText->text(), "0/100");
    EXPECT_EQ(parts->countText->text(), "0/100");
    // Flights land on the HUD's own icons.
    EXPECT_EQ(iron->UIPos->name(), "IronIcon");
    EXPECT_EQ(parts->UIPos->name(), "PartsIcon");
    EXPECT_EQ(recycler->UICoinPos->name(), "CoinsIcon");
    EXPECT_EQ(scene().FindObjectOfType<SellShop>()->UIPos->name(), "CoinsIcon");
}

TEST_F(Machinery, StockBecomesIronThenPartsThenMoney) {
    data().RecycleData->CurrentCapacity = 2;
    Seconds(6.0); // two pieces made and landed on the stack
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 0);

    Park(scene().FindObjectOfType<RecycleFactory>()->node());
    Seconds(1.5);
    EXPECT_EQ(data().iron, 2);

    // The part factory's zone takes the iron in and hands the finished parts out.
    Park(*ZoneTagged(NameManager::Factory));
    Seconds(7.0); // parts at 0 s and 3 s, each 2 s on the conveyor and 1 s in the air
    EXPECT_EQ(data().iron, 0);
    EXPECT_EQ(data().FactoryData->CurrentCapacity, 0);
    EXPECT_EQ(data().part, 2);

    Park(*ZoneTagged(NameManager::SellShop));
    Seconds(1.5);
    EXPECT_EQ(data().part, 0);
    const SellShop* shop = ZoneTagged(NameManager::SellShop)->GetComponent<SellShop>();
    EXPECT_GT(shop->coinsPerPart, 1) << "a part is worth more than the trip's one coin";
    EXPECT_EQ(data().money, 2 * shop->coinsPerPart);
}

TEST_F(Machinery, TheRecyclerEmptiesTheCargoIntoItsStockAndBin) {
    engine::Node& loader = *handles.player;
    const int pieces = 8;
    LoadCargo(pieces);
    Park(*ZoneTagged(NameManager::Recycle));
    Seconds(1.0);
    EXPECT_EQ(LoadCarManager::carCount, 0);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 2);
    EXPECT_EQ(LoadCarManager::stack.size(), static_cast<std::size_t>(pieces));
    // Still flying into the recycler; once dropped in they are switched off and cleared away.
    const engine::Node* bin = loader.GetComponent<RecycleCar>()->GC.get();
    EXPECT_EQ(bin->childCount(), pieces);
    Seconds(2.5);
    EXPECT_EQ(bin->childCount(), 0);
}

TEST_F(Machinery, TheUpgradeZoneShowsThePanelAndLeavingItHidesIt) {
    auto* panel = UIManager::GetPanel<UpgradePanel>();
    const float shown = panel->target->localPosition().y;
    Park(*ZoneTagged(NameManager::Upgrade));
    Seconds(1.2);
    EXPECT_FLOAT_EQ(panel->node().localPosition().y, shown);
    ParkAway();
    Seconds(1.2);
    EXPECT_FLOAT_EQ(panel->node().localPosition().y, UpgradePanel::kHiddenHeight);
}

class Delivery : public Machinery {
protected:
    void SetUp() override {
        autoplay = true;
        Machinery::SetUp();
    }
};

// A full cargo sends the autopilot round the machinery: it leaves the recycler only once the stack
// is empty, then calls at the iron factory, the part factory and the sell point.
TEST_F(Delivery, AFullCargoSendsTheAutopilotRoundTheMachinery) {
    LoadCargo(data().loadCarCount);
    auto* pilot = scene().FindObjectOfType<Autopilot>();
    ASSERT_NE(pilot, nullptr);
    std::vector<Autopilot::Stop> stops;
    int aboardOnLeaving = -1;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        const Autopilot::Stop before = pilot->stop();
        Frames(1);
        const Autopilot::Stop now = pilot->stop();
        if (now == before) continue;
        if (before == Autopilot::Stop::Recycler) aboardOnLeaving = LoadCarManager::carCount;
        stops.push_back(now);
        if (now == Autopilot::Stop::None) break;
    }
    using S = Autopilot::Stop;
    EXPECT_EQ(stops, (std::vector<S>{S::Recycler, S::IronFactory, S::PartFactory, S::SellPoint, S::None}));
    EXPECT_EQ(aboardOnLeaving, 0);
    EXPECT_GT(data().RecycleData->CurrentCapacity + data().iron + data().FactoryData->CurrentCapacity, 0);
}

} // namespace
