#include "economy/RecycleCar.h"
#include "economy/MakeMoney.h"
#include "tests/economy/recycler/EconomyScene.h"

#include "platform/core/Time.h"
#include "platform/graphics/MeshBuilder.h"

#include <functional>
#include <gmock/gmock.h>

using engine::Vector3;

// Reaches the bulk unload, which nothing in the game starts.
struct RecycleCarAccess {
    static void UloadCar(RecycleCar& r) { r.UloadCar(); }
};

namespace {

class Recycler : public EconomyScene {
protected:
    // The loader stands in the recycler's mouth from the first step, carrying `cars` pieces stacked
    // one above the other, the highest last.
    void BuildRecycler(
        int cars, Vector3 loaderAt = {0, 0, 0}, const std::function<void()>& more = [] {}) {
        Build([&] {
            mouth = Zone("Mouth", "Recycle", {0, 0, 0});
            bin = Node("GC");
            into = Node("RecyclePos");
            into->setPosition({-10, 4, 0});
            around = Node("PayoutStart");
            around->setPosition({-8, 0, 5});
            loader->setPosition(loaderAt);
            recycler = loader->AddComponent<RecycleCar>();
            recycler->recyclePos = into;
            recycler->GC = bin;
            recycler->UICoinPos = coinIcon;
            recycler->UIPartPos = partIcon;
            recycler->start = around;
            for (int i = 0; i < cars; ++i)
                pieces.push_back(
                    Cargo("Piece" + std::to_string(i), {0, 1.0f + static_cast<float>(i), 0}, 1, 1));
            more();
        });
    }

    int Aboard() const {
        int n = 0;
        for (engine::Node* p : pieces) n += p->parent() == loader;
        return n;
    }

    engine::Node* mouth = nullptr;
    engine::Node* bin = nullptr;
    engine::Node* into = nullptr;
    engine::Node* around = nullptr;
    RecycleCar* recycler = nullptr;
    std::vector<engine::Node*> pieces;
};

TEST_F(Recycler, TakesTheHighestCarEverySecondStepAndHandsItsSlotBack) {
    BuildRecycler(3);
    Steps(1);
    engine::Node* top = pieces[2];
    EXPECT_EQ(top->parent(), bin);
    EXPECT_EQ(top->tag(), "Rubbish");
    EXPECT_FALSE(top->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(LoadCarManager::carCount, 2);
    ASSERT_EQ(LoadCarManager::stack.size(), 1u);
    EXPECT_EQ(LoadCarManager::stack.top(), (Vector3{0, 3, 0}));
    // The timer stands at exactly 0 after one more step, which is not below 0.
    Steps(1);
    EXPECT_EQ(recycler->intervalTimeNow(), 0.0f);
    EXPECT_EQ(Aboard(), 2);
    Steps(1);
    EXPECT_EQ(pieces[1]->parent(), bin);
    EXPECT_EQ(LoadCarManager::stack.top(), (Vector3{0, 2, 0}));
    EXPECT_EQ(LoadCarManager::carCount, 1);
}

// A piece picked up in the mouth flies a second to its slot; the recycler leaves it alone until it
// has landed, and then hands back its real slot, never a point of its flight.
TEST_F(Recycler, APieceStillFlyingOntoTheLoaderStaysUntilItHasLanded) {
    engine::Node* flier = nullptr;
    BuildRecycler(1, {}, [&] {
        flier = Node("Flier");
        flier->setTag("Car");
        flier->setPosition({1, 1, 0});
        flier->AddComponent<engine::MeshFilter>(
            std::make_shared<engine::Mesh>(engine::Shapes::Box({1, 1, 1})));
        flier->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.isTrigger = true});
        flier->AddComponent<Attractable>();
    });
    Steps(1);
    ASSERT_EQ(flier->parent(), loader) << "picked up";
    ASSERT_TRUE(flier->GetComponent<Attractable>()->flying);
    Seconds(0.9); // high in the air over the loader, and the only piece left aboard
    EXPECT_EQ(pieces[0]->parent(), bin);
    EXPECT_EQ(flier->parent(), loader);
    EXPECT_EQ(LoadCarManager::carCount, 1);
    Seconds(0.3);
    EXPECT_EQ(flier->parent(), bin) << "taken once landed";
    EXPECT_EQ(LoadCarManager::carCount, 0);
    // What went back is the piece's own landing place on the grid, not a point of its arc.
    ASSERT_FALSE(LoadCarManager::stack.empty());
    const Vector3 freed = LoadCarManager::stack.top();
    EXPECT_TRUE(freed == Vector3(0, 0, 0) || freed == Vector3(0, 1, 0)) << freed;
}

// The car the intake should take, found the long way: the highest active landed car anywhere
// below `n`, the first in tree order on equal heights.
engine::Node* HighestTheLongWay(engine::Node& n, engine::Node* best = nullptr) {
    const Attractable* a = n.GetComponent<Attractable>();
    if (!n.activeInHierarchy()) return best;
    if (n.CompareTag("Car") && (!a || !a->flying) && (!best || n.position().y > best->position().y))
        best = &n;
    for (engine::Node* child : n.children()) best = HighestTheLongWay(*child, best);
    return best;
}

// Three layers of nine, made out of height order, and a car deeper in the loader's tree: each
// intake takes the highest however the loader leans (a low piece on the raised side beats a high
// one on the lowered side), and whatever changed aboard since the last intake counts.
TEST_F(Recycler, EachIntakeTakesTheHighestCarAboardHoweverTheLoaderLeans) {
    struct Case {
        const char* lean;
        Vector3 euler;
    };
    const Case cases[] = {{"upright", {0, 0, 0}},
                          {"turned", {0, 37, 0}},
                          {"pitched", {0, 0, 30}},
                          {"rolled", {-25, 10, 0}},
                          {"upside down", {180, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lean);
        SetUp();
        pieces.clear();
        engine::Node* seat = nullptr;
        BuildRecycler(0, {0, 1.5f, 0}, [&] {
            for (float y : {3.0f, 1.0f, 2.0f})
                for (float x : {-1.0f, 0.0f, 1.0f})
                    for (float z : {-1.0f, 0.0f, 1.0f})
                        pieces.push_back(Cargo("Piece" + std::to_string(pieces.size()), {x, y, z}));
            engine::Node* cab = Node("Cab", loader);
            cab->setLocalPosition({0.5f, 0.5f, 0});
            seat = Node("Seat", cab);
            seat->setTag("Car");
            seat->setLocalPosition({0, 2.2f, 0});
        });
        loader->setEulerAngles(c.euler);
        engine::Node* switchedOff = nullptr;
        for (int intake = 0;; ++intake) {
            if (intake == 4) pieces.push_back(Cargo("Late", loader->InverseTransformPoint({0, 9, 0})));
            if (intake == 7) (switchedOff = HighestTheLongWay(*loader))->SetActive(false);
            if (intake == 10) pieces.back()->SetAsFirstSibling();
            engine::Node* expected = HighestTheLongWay(*loader);
            if (!expected) break;
            int steps = 0;
            while (expected->parent() != bin && steps < 4) Steps(1), ++steps;
            ASSERT_EQ(expected->parent(), bin) << "intake " << intake << ": " << expected->name();
            ASSERT_LE(intake, 40);
        }
        pieces.push_back(seat);
        for (engine::Node* p : pieces) EXPECT_EQ(p->parent() == bin, p != switchedOff) << p->name();
        TearDown();
    }
}

TEST_F(Recycler, EveryFourthCarAddsStockAndAFullStockLeavesCarsAboard) {
    BuildRecycler(6);
    data().RecycleData->CurrentCapacity = 99;
    Steps(7); // four intakes: steps 1, 3, 5, 7
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 100);
    EXPECT_EQ(Aboard(), 2);
    Steps(6);
    EXPECT_EQ(Aboard(), 2);
    EXPECT_EQ(LoadCarManager::carCount, 2);
    // Stock used up elsewhere lets the cars flow again.
    data().RecycleData->CurrentCapacity = 50;
    Steps(2);
    EXPECT_EQ(Aboard(), 1);
}

// A yard without an iron factory has nothing to work the stock off: the recycler keeps none, and
// so a full stock never holds the cargo aboard.
TEST_F(Recycler, AYardWithoutAnIronFactoryKeepsNoStockAndNeverHoldsTheCargo) {
    BuildRecycler(6, {}, [&] { mouth->AddComponent<RecyclerYard>()->stocksIron = false; });
    data().RecycleData->CurrentCapacity = 100;
    Steps(12);
    EXPECT_EQ(Aboard(), 0);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 100);
}

TEST_F(Recycler, LeavingTheMouthRestartsTheTimerSoTheFirstStepBackTakesACar) {
    BuildRecycler(3);
    Steps(1);
    EXPECT_EQ(Aboard(), 2);
    loader->setPosition({0, 0, 30});
    Steps(1);
    EXPECT_EQ(recycler->intervalTimeNow(), 0.0f);
    loader->setPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Aboard(), 1);
}

TEST_F(Recycler, ATakenCarFliesIntoTheRecyclerDropsAndSavesThenSwitchesOff) {
    BuildRecycler(1);
    Steps(1); // taken; its flight begins 0.02 s later, at the end of this frame
    engine::Node* car = pieces[0];
    EXPECT_EQ(car->position(), (Vector3{0, 1, 0}));
    Steps(50); // 1.02 s
    EXPECT_NEAR(Vector3::Distance(car->position(), into->position()), 0.0f, 1e-3f);
    EXPECT_EQ(Stored(), "");
    Steps(12); // 1.26 s: still dropping
    EXPECT_TRUE(car->activeSelf());
    int more = 0;
    while (car->activeSelf() && more < 10) Steps(1), ++more;
    EXPECT_LE(more, 2); // off at 1.27 s, give or take a step of rounding
    EXPECT_NEAR(car->position().y, 1.0f, 0.2f);
    EXPECT_THAT(Stored(), testing::HasSubstr("\"RecycleData\":{\"MaxCapacity\":100,\"CurrentCapacity\":0}"));
}

// Counters count calls: the 30th coin call and the 35th part call pay the car's own count.
TEST_F(Recycler, PayoutsComeOnEveryThirtiethAndThirtyFifthCall) {
    BuildRecycler(0);
    struct Case {
        const char* pool;
        void (RecycleCar::*pay)(std::int32_t);
        int every;
        int count;
        CollectType kind;
        Vector3 icon;
        Vector3 scale;
    };
    const Case cases[] = {
        {"Coin", &RecycleCar::CreateCoin, 30, 3, CollectType::coin, kCoinIcon, {2500, 1000, 2500}},
        {"Coin", &RecycleCar::CreateCoin, 30, 0, CollectType::coin, kCoinIcon, {2500, 1000, 2500}},
        {"Part", &RecycleCar::CreatePart, 35, 2, CollectType::part, kPartIcon, {35, 35, 35}},
        // Where no part can be sold, the part payout comes as coins.
        {"Coin", &RecycleCar::PayPartsAsCoins, 35, 2, CollectType::coin, kCoinIcon, {2500, 1000, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pool) + " x" + std::to_string(c.count));
        const std::size_t before = Flights(c.pool).size();
        for (int i = 1; i < c.every; ++i) (recycler->*c.pay)(9);
        EXPECT_EQ(Flights(c.pool).size(), before);
        (recycler->*c.pay)(c.count);
        const auto flights = Flights(c.pool);
        ASSERT_EQ(flights.size(), before + static_cast<std::size_t>(c.count));
        for (std::size_t i = before; i < flights.size(); ++i) {
            EXPECT_EQ(flights[i]->collectType, c.kind);
            EXPECT_EQ(flights[i]->UIPos, c.icon);
            EXPECT_EQ(flights[i]->scale, c.scale);
            EXPECT_EQ(flights[i]->node().parent(), hud); // launched at once
        }
    }
    // The counter restarted at 30 even when the 30th car paid nothing.
    const std::size_t coins = Flights("Coin").size();
    for (int i = 1; i < 30; ++i) recycler->CreateCoin(1);
    EXPECT_EQ(Flights("Coin").size(), coins);
    recycler->CreateCoin(1);
    EXPECT_EQ(Flights("Coin").size(), coins + 1);
}

TEST_F(Recycler, PaidCoinsLandOnTheHudAndCountOneMoneyEach) {
    BuildRecycler(0);
    for (int i = 0; i < 30; ++i) recycler->CreateCoin(2);
    EXPECT_EQ(data().money, 0);
    Seconds(1.1);
    EXPECT_EQ(data().money, 2);
    for (IronCollect* flight : Flights("Coin")) EXPECT_FALSE(flight->node().activeSelf());
}

TEST_F(Recycler, IronGoesIntoThePartFactoryOnePieceAStepUntilItsStockIsFull) {
    BuildRecycler(0);
    engine::Node* intake = Zone("Intake", "Factory", {20, 0, 0});
    loader->setPosition({20, 0, 0});
    (void)intake;
    data().iron = 3;
    data().FactoryData->CurrentCapacity = 99;
    Steps(1);
    EXPECT_EQ(data().iron, 2);
    EXPECT_EQ(data().FactoryData->CurrentCapacity, 100);
    EXPECT_THAT(Stored(), testing::HasSubstr("\"iron\":2"));
    Steps(3);
    EXPECT_EQ(data().iron, 2);
    EXPECT_EQ(data().FactoryData->CurrentCapacity, 100);
}

TEST_F(Recycler, BulkUnloadSendsEveryCarAtOnceAndPaysEightMoneyForEach) {
    BuildRecycler(2, {0, 0, 30});
    auto* labels = loader->AddComponent<MakeMoney>();
    labels->uiPre = engine::Template("Coin", [](engine::Node&) {});
    for (int i = 0; i < 5; ++i) labels->showPos.push_back(Node("Show" + std::to_string(i)));
    Frames(1);
    RecycleCarAccess::UloadCar(*recycler);
    EXPECT_EQ(Aboard(), 0);
    EXPECT_EQ(LoadCarManager::carCount, 0);
    EXPECT_EQ(data().RecycleData->CurrentCapacity, 0);
    EXPECT_TRUE(LoadCarManager::stack.empty());
    Seconds(1.4);
    EXPECT_EQ(data().money, 8); // the second car lands 0.3 s after the first
    Seconds(0.4);
    EXPECT_EQ(data().money, 16);
    EXPECT_THAT(Stored(), testing::HasSubstr("\"money\":16"));
    Seconds(9.0);
    for (engine::Node* car : pieces) EXPECT_FALSE(car->activeSelf());
}

} // namespace
