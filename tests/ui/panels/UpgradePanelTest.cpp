/*
 * Runs an UpgradePanel in a small scene and follows purchases from the button click to the record
 * in memory, the stored text, the labels and the bars. A test that needs its own starting values
 * writes them with Stored before calling Build, because the record is loaded while the scene comes
 * up. Build wires the panel to counters, rows, a marker and a set of wheels, and keeps pointers to
 * them for the checks. After that, record reads the live data while Saved parses the store afresh,
 * so a test can tell a change in memory from one that was also saved.
 */
#include "tests/ui/panels/PanelScene.h"

#include "foundation/GameDataJson.h"
#include "platform/store/Settings.h"
#include "ui/UpgradePanel.h"
#include "vehicle/SetWheel.h"

#include <string>
#include <vector>

using engine::Decimal;

namespace {

// The values index buttons, prices and bars, so they must keep the order in which Build creates
// the rows. The enum is unscoped so that a row converts to a number for indexing and for the trace
// text.
enum RowIndex { kSpeed = 0, kCapacity = 1, kWeight = 2 };

class UpgradePanelTests : public PanelScene {
protected:
    // Stores `record` under "CarData" as an earlier run would have left it.
    static void Stored(const std::function<void(GameData&)>& change) {
        // The base is a record with nothing bought: lower limits throughout, and empty objects in
        // place of the three null pointers.
        GameData record;
        record.speed = record.maxSpeed = DataManager::minSpeed;
        record.weight = DataManager::minWeight;
        record.loadCarCount = DataManager::minLoadCarCount;
        record.RecycleData = std::make_shared<RecycleData>();
        record.FactoryData = std::make_shared<FactoryData>();
        record.Bridge = std::make_shared<BridgeMap>();
        // The change runs last so that it overrides the defaults, and a test names just the fields
        // it depends on.
        change(record);
        engine::Settings::SetString("CarData", GameDataJson::Write(record));
    }

    // Rows and the close button exist before the panel component is added, and its references are
    // set straight after, still inside the builder and before the first frame. Build appends to
    // the three row vectors, so calling it again in one test requires clearing them first.
    void Build() {
        BuildUI([&](engine::Node& root) {
            engine::Node* hud = UiNode("HUD", root);
            coins = TextOn("Coins", *hud, "0");
            iron = TextOn("Iron", *hud, "0");
            parts = TextOn("Parts", *hud, "0");
            engine::Node* marker = UiNode("UpgradeShown", root);
            marker->setLocalPosition({0, 420, 0});

            // The last character of a wheel's name is its digit, which ActiveWheels collects.
            // SetWheel is added after the six children are in place.
            engine::Node* wheels = Node("Wheels");
            for (int i = 0; i < 6; ++i) Node("wheel" + std::to_string(i), wheels);
            wheels->AddComponent<SetWheel>();

            engine::Node* panelNode = UiNode("UpgradePanel", root);
            panelNode->setLocalPosition({0, UpgradePanel::kHiddenHeight, 0});
            // This order gives the row vectors their indices and must match RowIndex.
            for (const char* name : {"Speed", "Capacity", "Weight"}) {
                engine::Node* row = UiNode(name, *panelNode);
                TextOn("Name", *row, name);
                ImageOn("Process", *row);
                engine::Button* buy = ButtonOn("UpgradeBtn", *row);
                prices.push_back(TextOn("Price", buy->node(), "$100"));
                buttons.push_back(buy);
                bars.push_back(row->Find("Process")->GetComponent<engine::Image>());
            }
            close = ButtonOn("CloseBtn", *panelNode);
            panel = panelNode->AddComponent<UpgradePanel>();
            panel->CoinCount = coins;
            panel->IronCount = iron;
            panel->PartCount = parts;
            panel->target = marker;
            panel->wheel = wheels;
        });
        Frames(1);
    }
    // This is the live object, not a copy, so a test can also write through it. It is dereferenced
    // without a check, so call it after Build.
    GameData& record() { return *DataManager::gameData; }
    // What the store holds now.
    static GameData Saved() {
        // Each call parses the stored text into a new object, so earlier results do not follow
        // later saves.
        GameData saved;
        GameDataJson::Read(engine::Settings::GetString("CarData"), saved);
        return saved;
    }
    // Joins the digits of the active wheels in child order: wheel0 and wheel1 active give "01". It
    // relies on single-digit names.
    std::string ActiveWheels() {
        std::string shown;
        for (engine::Node* child : scene().Find("Wheels")->children())
            if (child->activeSelf()) shown += child->name().back();
        return shown;
    }

    // These pointers do not own what they point to and are stale once the scene is torn down;
    // Build sets them again.
    UpgradePanel* panel = nullptr;
    engine::Text* coins = nullptr;
    engine::Text* iron = nullptr;
    engine::Text* parts = nullptr;
    engine::Button* close = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<engine::Text*> prices;
    std::vector<engine::Image*> bars;
};

} // namespace

TEST_F(UpgradePanelTests, IsFiledUnderItsClassAndSavesAndDrawsItsBarsWhenCreated) {
    Stored([](GameData& r) {
        r.speed = 3;
        r.maxSpeed = 11;
        r.loadCarCount = 250;
        r.weight = Decimal::Parse("6.5"); // at the limit (a stored weight past it loads as fresh): shown full
        r.money = 7;
        r.iron = 3;
        r.part = 12;
    });
    Build();
    EXPECT_EQ(UIManager::GetPanel<UpgradePanel>(), panel);
    // A bar shows the share of the way from lower to upper limit. Speed runs from 8 to 12, so 11
    // gives 3/4; capacity runs from 130 to 370, so 250 gives 120/240; weight runs from 2.5 to 6.5,
    // so 6.5 gives 1.
    EXPECT_FLOAT_EQ(bars[kSpeed]->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(bars[kCapacity]->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(bars[kWeight]->fillAmount(), 1.0f);
    // Loading put the current speed back to the top speed; the save at creation holds it.
    EXPECT_EQ(Saved().speed, Decimal(11));
    // The counters start at the stored amounts. Counting up from the "0" they were built with
    // would not have reached 7 or 12 after a single frame.
    EXPECT_EQ(coins->text(), "7");
    EXPECT_EQ(iron->text(), "3");
    EXPECT_EQ(parts->text(), "12");
    // A row already at its limit says so from the start.
    EXPECT_EQ(prices[kSpeed]->text(), "$100");
    EXPECT_EQ(prices[kCapacity]->text(), "$100");
    EXPECT_EQ(prices[kWeight]->text(), "Max");
    EXPECT_EQ(panel->node().localPosition().y, UpgradePanel::kHiddenHeight);
}

// Each row takes four purchases from its lower limit to its upper one; the fifth is refused.
TEST_F(UpgradePanelTests, FourPurchasesTakeEachRowToItsLimitAtDoublingPrices) {
    // The value function turns the row's field into text, so one loop can check both Decimal and
    // integer fields.
    struct Case {
        RowIndex row;
        std::function<std::string(const GameData&)> value;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {kSpeed, [](const GameData& r) { return r.maxSpeed.ToString(); }, {"9", "10", "11", "12"}},
        {kCapacity,
         [](const GameData& r) { return std::to_string(r.loadCarCount); },
         {"190", "250", "310", "370"}},
        {kWeight, [](const GameData& r) { return r.weight.ToString(); }, {"3.5", "4.5", "5.5", "6.5"}},
    };
    // Entry i of these arrays belongs to purchase i: paid is what it costs, labels is what the
    // button shows afterwards. The first purchase costs 100 and leaves "$200"; the fourth costs
    // 800 and leaves "Max".
    const char* labels[] = {"$200", "$400", "$800", "Max"};
    const int paid[] = {100, 200, 400, 800};
    const float fills[] = {0.25f, 0.5f, 0.75f, 1.0f};
    // A full row costs 100 + 200 + 400 + 800 = 1500, so three rows take 4500 and leave 5500. Money
    // therefore never explains the refusal of a fifth purchase.
    Stored([](GameData& r) { r.money = 10000; });
    Build();
    // The expected balance runs on across the rows, while paid starts over for each one: a row's
    // price does not depend on purchases in another.
    int money = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (std::size_t i = 0; i < 4; ++i) {
            buttons[c.row]->Click();
            money -= paid[i];
            EXPECT_EQ(record().money, money);
            EXPECT_EQ(c.value(record()), c.values[i]);
            EXPECT_EQ(prices[c.row]->text(), labels[i]);
            EXPECT_FLOAT_EQ(bars[c.row]->fillAmount(), fills[i]);
            // The store is read after every click, so a save left until the panel closes would
            // fail here.
            EXPECT_EQ(c.value(Saved()), c.values[i]);
            EXPECT_EQ(Saved().money, money);
        }
        buttons[c.row]->Click();
        EXPECT_EQ(record().money, money);
        EXPECT_EQ(c.value(record()), c.values[3]);
        EXPECT_EQ(prices[c.row]->text(), "Max");
    }
}

TEST_F(UpgradePanelTests, ASpeedPurchaseRaisesTheCurrentSpeedByTheSameStep) {
    Stored([](GameData& r) { r.money = 100; });
    Build();
    // Set on the live record after Build, because loading raises the current speed to the top
    // speed and a stored 2.4 would be lost.
    record().speed = Decimal::Parse("2.4"); // crawling under a full stack
    buttons[kSpeed]->Click();
    // The step of 1 is added to both speeds: 2.4 becomes 3.4 and 8 becomes 9. The current speed
    // does not jump to the new top speed.
    EXPECT_EQ(record().speed, Decimal::Parse("3.4"));
    EXPECT_EQ(record().maxSpeed, Decimal(9));
    EXPECT_EQ(record().money, 0);
    EXPECT_EQ(Saved().speed, Decimal::Parse("3.4"));
}

// Refusals change nothing at all: not the record, the store, the labels, the bars or the counter.
TEST_F(UpgradePanelTests, RefusedPurchasesChangeNothing) {
    struct Case {
        const char* why;
        std::function<void(GameData&)> stored;
        RowIndex row;
        const char* price; // on the row's button, from the start and after the refusal
    };
    // The refusals have two causes. With 99 coins the first price of 100 is out of reach. With 900
    // coins it is the limit: speed is already 12, capacity 320 + 60 would pass 370, and weight 6 +
    // 1 would pass 6.5.
    const Case cases[] = {
        {"one coin short", [](GameData& r) { r.money = 99; }, kSpeed, "$100"},
        {"one coin short", [](GameData& r) { r.money = 99; }, kCapacity, "$100"},
        {"one coin short", [](GameData& r) { r.money = 99; }, kWeight, "$100"},
        {"top speed bought", [](GameData& r) { r.money = 900, r.maxSpeed = 12; }, kSpeed, "Max"},
        {"capacity past the last step", [](GameData& r) { r.money = 900, r.loadCarCount = 320; }, kCapacity,
         "Max"},
        {"weight past the last step", [](GameData& r) { r.money = 900, r.weight = Decimal::Parse("6"); },
         kWeight, "Max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " row " + std::to_string(c.row));
        // Each case needs a scene loaded from its own record, so the fixture is cycled by hand;
        // the test framework's own teardown ends the last one.
        TearDown();
        SetUp();
        // Without this, index 0 to 2 would still address the buttons of the destroyed scene.
        buttons.clear(), prices.clear(), bars.clear();
        Stored(c.stored);
        Build();
        // Taken after Build, since creating the panel saves too and may rewrite what Stored put
        // there.
        const std::string before = engine::Settings::GetString("CarData");
        const float fill = bars[c.row]->fillAmount();
        // With all six wheels on, any run of the switcher would leave a shorter string than
        // "012345".
        for (engine::Node* wheel : scene().Find("Wheels")->children()) wheel->SetActive(true);
        Frames(1);
        EXPECT_EQ(buttons[c.row]->normalTint, UpgradePanel::kCannotBuyTint)
            << "a button that cannot buy looks it";
        const float home = buttons[c.row]->node().localPosition().x;
        buttons[c.row]->Click();
        // At 0.3 of its length the shake is under way. The next wait ends at 1.3 lengths, when the
        // button must be back exactly where it began.
        Seconds(UpgradePanel::kShakeSeconds * 0.3);
        EXPECT_NE(buttons[c.row]->node().localPosition().x, home) << "a refused tap shakes its button";
        Seconds(UpgradePanel::kShakeSeconds);
        EXPECT_FLOAT_EQ(buttons[c.row]->node().localPosition().x, home);
        EXPECT_EQ(engine::Settings::GetString("CarData"), before);
        // Comparing the whole written text covers every field that is saved, not just money and
        // the row's own value.
        EXPECT_EQ(GameDataJson::Write(record()), before);
        EXPECT_EQ(prices[c.row]->text(), c.price);
        EXPECT_EQ(bars[c.row]->fillAmount(), fill);
        EXPECT_EQ(coins->text(), std::to_string(record().money));
        EXPECT_EQ(ActiveWheels(), "012345") << "the wheel switcher ran";
    }
}

TEST_F(UpgradePanelTests, PricesStartAgainEachRunWhileBoughtLevelsStay) {
    // Three of the four speed levels are already bought, yet 100 coins are enough. Had the price
    // followed the level, the fourth step would cost 800 and be refused.
    Stored([](GameData& r) { r.money = 100, r.maxSpeed = 11; });
    Build();
    EXPECT_FLOAT_EQ(bars[kSpeed]->fillAmount(), 0.75f);
    buttons[kSpeed]->Click();
    EXPECT_EQ(record().money, 0);
    EXPECT_EQ(prices[kSpeed]->text(), "Max");
    EXPECT_FLOAT_EQ(bars[kSpeed]->fillAmount(), 1.0f);
}

TEST_F(UpgradePanelTests, CapacityReachesItsLimitExactlyAndSaysSo) {
    // 310 + 60 lands exactly on 370, which is allowed; the refusal test covers 320, where the step
    // would overshoot.
    Stored([](GameData& r) { r.money = 100, r.loadCarCount = 310; });
    Build();
    buttons[kCapacity]->Click();
    EXPECT_EQ(record().loadCarCount, 370);
    EXPECT_EQ(prices[kCapacity]->text(), "Max");
}

TEST_F(UpgradePanelTests, AWeightPurchaseShowsTheWheelsOfTheNewWeight) {
    // Two purchases cost 100 + 200. The weight goes from 2.5 to 3.5 to 4.5, and the wheel index
    // rises by one each time.
    Stored([](GameData& r) { r.money = 600; });
    Build();
    EXPECT_EQ(ActiveWheels(), "0");
    buttons[kWeight]->Click();
    EXPECT_EQ(ActiveWheels(), "1");
    buttons[kWeight]->Click();
    EXPECT_EQ(ActiveWheels(), "2");
}

// A purchase drops the money counter at once by the price; from there it counts one unit per
// physics step toward the record, whichever way that is.
TEST_F(UpgradePanelTests, CountersCountOneUnitPerStepTowardTheRecord) {
    Stored([](GameData& r) { r.money = 350, r.iron = 5, r.part = 2; });
    Build();
    // The text is put out of step with the record's 350 to tell the two apart: the click takes 100
    // off the shown number, giving -50, while the record falls to 250.
    coins->setText("50");
    buttons[kSpeed]->Click();
    EXPECT_EQ(coins->text(), "-50");
    record().iron = 2;
    record().part = 4;
    Steps(1);
    EXPECT_EQ(coins->text(), "-49");
    EXPECT_EQ(iron->text(), "4");
    EXPECT_EQ(parts->text(), "3");
    // From -49 the counter needs 299 steps to reach 250. The remaining 51 show that it stops there
    // and does not run past.
    Steps(350);
    EXPECT_EQ(coins->text(), "250");
    EXPECT_EQ(iron->text(), "2");
    EXPECT_EQ(parts->text(), "4");
}

TEST_F(UpgradePanelTests, SlidesToTheMarkerAndAwayAndTheLaterSlideDecides) {
    Build();
    auto height = [&] { return panel->node().localPosition().y; };
    panel->Show();
    Seconds(1.1);
    EXPECT_FLOAT_EQ(height(), 420.0f);
    EXPECT_TRUE(panel->node().activeSelf());
    EXPECT_FALSE(panel->ShowIng);
    close->Click();
    Seconds(1.1);
    EXPECT_FLOAT_EQ(height(), UpgradePanel::kHiddenHeight);

    // In and out again within half a second.
    panel->Show();
    Seconds(0.3);
    EXPECT_GT(height(), UpgradePanel::kHiddenHeight);
    // This starts while the first slide is still on its way up. The wait that follows outlasts
    // both, so a first slide still running would have carried the panel to 420.
    panel->Hide();
    Seconds(1.5);
    EXPECT_FLOAT_EQ(height(), UpgradePanel::kHiddenHeight);
}
