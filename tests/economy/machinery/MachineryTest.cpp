// The machinery as the game's scene builds it: the loader driven (placed) into each zone in turn
// turns cargo into stock, stock into iron, iron into parts and parts into money.
#include "content/Game.h"
#include "content/WorldParts.h"

#include "devtools/Autopilot.h"

#include "economy/IronCollect.h"
#include "economy/PartFactory.h"
#include "economy/RecycleCar.h"
#include "economy/RecycleFactory.h"
#include "economy/SellShop.h"
#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/GoalGuide.h"
#include "ui/UIManager.h"
#include "ui/UpgradePanel.h"
#include "vehicle/LoadCarManager.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using engine::Vector3;

namespace {

std::string GoalNames(const std::vector<Goal>& goals) {
    std::string out;
    for (Goal g : goals) out += (out.empty() ? "" : ", ") + std::string(GoalName(g));
    return out;
}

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

TEST_F(Machinery, PiecesMadeFromReusedObjectsRideTheConveyorBeforeTheyFly) {
    // The loader waits in the iron factory's zone all along, so every piece is collected as soon as
    // it has come down the conveyor, flies to the HUD, and its object goes round the pool again.
    data().RecycleData->CurrentCapacity = 8;
    auto* factory = scene().FindObjectOfType<RecycleFactory>();
    ASSERT_NE(factory, nullptr);
    Park(factory->node());
    engine::Node& belt = *factory->node().GetChild(0);
    std::map<const engine::Node*, double> madeAt; // pieces on the belt, when each came
    std::set<const engine::Node*> objects;
    std::vector<double> rides;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frames(1);
        Park(factory->node());
        const double now = engine::Time::time();
        for (engine::Node* piece : belt.children())
            if (piece->activeSelf() && madeAt.emplace(piece, now).second) objects.insert(piece);
        for (auto it = madeAt.begin(); it != madeAt.end();) {
            const bool left = it->first->parent() != &belt || !it->first->activeSelf();
            if (left) rides.push_back(now - it->second);
            it = left ? madeAt.erase(it) : std::next(it);
        }
    }
    ASSERT_GE(rides.size(), 6u);
    EXPECT_LT(objects.size(), rides.size()) << "some pieces were made from reused objects";
    for (const double ride : rides)
        EXPECT_GE(ride, RecycleFactory::kConveyorSeconds - 0.1) << "a piece left the belt before riding it";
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

// A full cargo sends the autopilot where the guide leads: into the recycler until the stack is
// empty, back to the cars, and after the next unloading to the iron factory, where the recycler's
// iron has piled up by then; it stands at each
// while the stop does its work, and every machine the guide names is reached before the guide
// moves on (unless a purchase comes first).
TEST_F(Delivery, TheAutopilotFollowsTheGuideRoundTheMachinery) {
    LoadCargo(data().loadCarCount);
    auto* pilot = scene().FindObjectOfType<Autopilot>();
    auto* guide = scene().FindObjectOfType<GoalGuide>();
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(guide, nullptr);
    const std::set<Goal> machines{Goal::Recycler, Goal::IronFactory, Goal::PartFactory, Goal::SellPoint};
    std::vector<Goal> stoodAt;
    std::vector<std::string> missed;
    int aboardOnLeaving = -1;
    Goal last = Goal::None;
    bool reached = false;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        Frames(1);
        const Goal now = guide->goal();
        if (now != last) {
            if (machines.contains(last) && !reached && now != Goal::Upgrade)
                missed.push_back(std::string(GoalName(last)) + " left for " + GoalName(now));
            if (last == Goal::Recycler && aboardOnLeaving < 0) aboardOnLeaving = LoadCarManager::carCount;
            // A purchase may come first; the iron still waits there afterwards.
            if (last == Goal::IronFactory && now != Goal::Upgrade) break;
            reached = false;
        }
        if (pilot->waiting() && machines.contains(now)) {
            reached = true;
            if (stoodAt.empty() || stoodAt.back() != now) stoodAt.push_back(now);
        }
        last = now;
    }
    EXPECT_EQ(GoalNames(stoodAt), "recycler, iron factory");
    EXPECT_EQ(aboardOnLeaving, 0);
    EXPECT_EQ(missed, std::vector<std::string>{});
    Seconds(2.0); // the collected iron flies to the HUD before it counts
    EXPECT_GT(data().iron, 0) << "the iron was collected";
}

} // namespace
