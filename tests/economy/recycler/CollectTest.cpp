/*
 * Follows items as they fly to the HUD and raise the player's counters on landing. A flight moves
 * its node under the HUD root, shows it where the camera saw it, and changes the counter only when
 * it arrives; the sell point takes parts away at once and launches a coin flight for each. The
 * tests therefore look at the record both before and after arrival, and also at the stored text,
 * which may lag behind the counters in memory. Build must come first, because it creates the
 * record, the pools, the camera and the HUD these flights use.
 */
#include "economy/IronCollect.h"
#include "economy/SellShop.h"
#include "tests/economy/recycler/EconomyScene.h"

#include "platform/ui/RectTransform.h"

using engine::Vector3;

namespace {

class Collecting : public EconomyScene {
protected:
    // Makes a bare node; the caller adds the flight component where one is wanted.
    engine::Node* Item(const char* name, Vector3 at) {
        engine::Node* n = Node(name);
        n->setPosition(at);
        return n;
    }
};

TEST_F(Collecting, EachKindRaisesItsOwnCounterOnArrivalAndSaves) {
    Build();
    struct Case {
        CollectType kind;
        // A pointer to member lets one loop body read whichever counter belongs to the kind.
        int GameData::*counter;
        const char* stored;
    };
    const Case cases[] = {
        {CollectType::coin, &GameData::money, "\"money\":1"},
        {CollectType::part, &GameData::part, "\"part\":1"},
        {CollectType::iron, &GameData::iron, "\"iron\":1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        auto* flight = Item("Item", {0, 0, 10})->AddComponent<IronCollect>();
        flight->collectType = c.kind;
        // All three kinds fly to the same spot, so only collectType can decide which counter
        // rises.
        flight->UIPos = kCoinIcon;
        flight->MoveToUI();
        // Half a second at 60 frames a second: the item is still in flight and must not count yet.
        // The next 0.6 s carry it past its arrival.
        Frames(30);
        EXPECT_EQ(data().*c.counter, 0);
        EXPECT_TRUE(flight->node().activeSelf());
        Seconds(0.6);
        EXPECT_EQ(data().*c.counter, 1);
        EXPECT_FALSE(flight->node().activeSelf());
        EXPECT_EQ(flight->node().position(), kCoinIcon);
        EXPECT_NE(Stored().find(c.stored), std::string::npos) << Stored();
    }
}

TEST_F(Collecting, ALaunchedItemShowsOnTheHudWhereItWasSeen) {
    Build();
    // Zero scale and rotation stand for the defaults; an item on the camera's axis is at the centre.
    auto* plain = Item("Plain", camera->position() + camera->forward() * 12.0f)->AddComponent<IronCollect>();
    plain->MoveToUI();
    engine::Node& n = plain->node();
    EXPECT_EQ(n.parent(), hud);
    EXPECT_EQ(n.layer(), 5);
    EXPECT_EQ(n.localScale(), (Vector3{100, 100, 100}));
    EXPECT_LT(engine::Quaternion::Angle(n.rotation(), engine::Quaternion::Euler(33, 142, -19)), 0.01f);
    EXPECT_EQ(n.GetComponent<engine::RectTransform>()->anchoredPosition3D(), Vector3::zero());

    auto* given = Item("Given", {0, 0, 0})->AddComponent<IronCollect>();
    given->scale = {35, 35, 35};
    given->rotation = {95.37399f, -14.06598f, 0};
    const Vector3 seen = IronCollect::WorldToCanvas({0, 0, 0});
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint({0, 0, 0});
    // Canvas positions are measured from the screen's centre, so a point seen at pixel (540, 960)
    // becomes (0, 0). That is also why the item on the camera's axis ended at zero.
    EXPECT_NEAR(seen.x, screen.x - 540.0f, 1e-2f);
    EXPECT_NEAR(seen.y, screen.y - 960.0f, 1e-2f);
    given->MoveToUI();
    EXPECT_EQ(given->node().localScale(), (Vector3{35, 35, 35}));
    EXPECT_EQ(given->node().GetComponent<engine::RectTransform>()->anchoredPosition3D(), seen);
}

TEST_F(Collecting, TheSellPointSellsOnePartAStepForACoinEach) {
    SellShop* shop = nullptr;
    Build([&] {
        engine::Node* zone = Zone("SellShop", "SellShop", {0, 0, 0});
        Node("Counter", zone)->setPosition({3, 0, 0});
        shop = zone->AddComponent<SellShop>();
        shop->UIPos = coinIcon;
    });
    data().part = 3;
    // The loader and the zone both stand at the origin, so they overlap from the start. Three
    // parts need three selling steps; the other two show that an empty stock launches no further
    // coins.
    Steps(5);
    EXPECT_EQ(data().part, 0);
    const auto coins = Flights("Coin");
    ASSERT_EQ(coins.size(), 3u);
    for (IronCollect* coin : coins) {
        EXPECT_EQ(coin->collectType, CollectType::coin);
        EXPECT_EQ(coin->scale, (Vector3{2500, 1000, 2500}));
        EXPECT_EQ(coin->node().parent(), hud);
    }
    // The parts are gone but the coins have not landed, so the money is still owed.
    EXPECT_EQ(data().money, 0);
    Seconds(1.1);
    EXPECT_EQ(data().money, 3);
    EXPECT_NE(Stored().find("\"money\":3,\"iron\":0,\"part\":0"), std::string::npos);
}

// Another save lands while the coins fly (the part count already lowered), then the game stops:
// the coins still reach the stored record.
TEST_F(Collecting, CoinsStillInTheAirWhenTheGameStopsAreKept) {
    Build([&] {
        engine::Node* zone = Zone("SellShop", "SellShop", {0, 0, 0});
        Node("Counter", zone)->setPosition({3, 0, 0});
        zone->AddComponent<SellShop>()->UIPos = coinIcon;
    });
    data().part = 3;
    Steps(5);
    // Stores the record in its in-between state, with neither the parts nor their coins in it.
    // From here the three coins exist only as flights.
    DataManager::UpdateCarData(DataManager::gameData);
    EXPECT_NE(Stored().find("\"money\":0,\"iron\":0,\"part\":0"), std::string::npos) << Stored();
    TearDown();
    // The text is read from the settings store, not from the scene, so it can still be checked
    // after teardown.
    EXPECT_NE(Stored().find("\"money\":3,\"iron\":0,\"part\":0"), std::string::npos) << Stored();
}

TEST_F(Collecting, TheSellPointsOwnFlightKeepsScaleAndCountsWithoutSaving) {
    SellShop* shop = nullptr;
    Build([&] {
        // At x 30 the zone spans 28 to 32 and the loader only -1 to 1, so the trigger stays idle
        // and the direct MoveToUI call is the sole source of money.
        engine::Node* zone = Zone("SellShop", "SellShop", {30, 0, 0});
        Node("Counter", zone);
        shop = zone->AddComponent<SellShop>();
        shop->UIPos = coinIcon;
    });
    engine::Node* thing = Item("Thing", {0, 0, 5});
    thing->setLocalScale({2, 2, 2});
    shop->MoveToUI(*thing);
    EXPECT_EQ(thing->parent(), hud);
    // IronCollect's default would have made this 100; the shop's own flight leaves the node's
    // scale as it was.
    EXPECT_EQ(thing->localScale(), (Vector3{2, 2, 2}));
    EXPECT_LT(engine::Quaternion::Angle(thing->rotation(), engine::Quaternion::Euler(33, 142, -19)), 0.01f);
    Seconds(1.1);
    EXPECT_EQ(data().money, 1);
    EXPECT_FALSE(thing->activeSelf());
    EXPECT_EQ(Stored(), "");
}

} // namespace
