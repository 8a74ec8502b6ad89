/*
 * Checks how a won or chosen level gives way to the next, in a small scene built by hand, and how
 * the record of won yards is kept. Build puts up the manager, the panels and bare level templates;
 * after a first frame the tests drive the flow through the manager and the panel's button. A win
 * raises the level number and the loading flag at once, the click on the button starts the swap,
 * and the flag falls when the new level has arrived about six seconds later. Number and flag are
 * reached statically, so they belong to no single manager object. The YardRecord tests at the end
 * need no scene and work on the settings alone.
 */
#include "content/ScreenHooks.h"
#include "foundation/BridgeRotate.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelInit.h"
#include "foundation/LevelManager.h"
#include "foundation/NameManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/LevelComplete.h"
#include "ui/LevelUI.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::Node;

namespace {

// Level templates start 12 below their place, so a copy is seen gliding up.
constexpr float kTemplateHeight = -12.0f;

// Makes the smallest level the manager can load: a root named after its number, one target and a
// LevelInit pointing at the targets' parent. The name tells the tests which level arrived, and the
// single target is the 1 they expect in LevelInit's targets.
engine::Template LevelTemplate(int number) {
    return engine::Template("Level" + std::to_string(number), [](Node& root) {
        root.setLocalPosition({0, kTemplateHeight, 0});
        Node* targets = root.scene().CreateNode("Targets", &root);
        root.scene().CreateNode("Target0", targets);
        auto* init = root.AddComponent<LevelInit>();
        init->targetParent = targets;
        // Held still, so the targets it was given stay to be seen.
        init->setEnabled(false);
    });
}

} // namespace

// Holds the hand-built scene and raw pointers to the parts the tests press or read. The base
// class's SetUp supplies the scene, and each test calls Build itself because the number of levels,
// and whether one already stands, differ.
class LevelFlow : public TestScene {
protected:
    // The registry with the level manager, the two panels, the bridge switch and, when
    // `firstInPlace`, level 1 standing in the scene as the current level.
    void Build(int levelCount, bool firstInPlace) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("Managers");
        registry->AddComponent<FuncManager>();
        manager = Node("LevelManager", registry)->AddComponent<LevelManager>();
        // Templates are numbered from 1 but the list is indexed from 0, so level 1 is levels[0].
        for (int i = 1; i <= levelCount; ++i) manager->levels.push_back(LevelTemplate(i));
        parent = Node("Levels");
        manager->levelParent = parent;
        if (firstInPlace) {
            first = scene().Instantiate(manager->levels[0], parent);
            // The template starts below its place, so a level meant to be standing already has to
            // be lifted to 0 by hand.
            first->setPosition({0, 0, 0});
            manager->currentLevel = first;
        }
        Node("[BridgeRotate]")->AddComponent<BridgeRotate>();

        engine::Node* ui = Node("[UIManager]");
        ui->AddComponent<UIManager>();
        engine::Node* levelPanel = Node("LevelUI", ui);
        levelPanel->AddComponent<LevelUI>();
        label = Node("Text", levelPanel)->AddComponent<engine::Text>();
        engine::Node* completePanel = Node("LevelComplete", ui);
        complete = completePanel->AddComponent<LevelComplete>();
        Node("Title", completePanel)->AddComponent<engine::Text>();
        next = Node("NextBtn", completePanel)->AddComponent<engine::Button>();
        // Hidden from the start, so finding it active later proves that a win opened it.
        completePanel->SetActive(false);
        content::ConnectScreen(*ui);
    }

    // A level copy under the parent other than `except`, or nullptr.
    engine::Node* OtherLevel(const engine::Node* except) const {
        // With nullptr as the exception this returns the first child, which is how the new level
        // is fetched once the old one is gone.
        for (engine::Node* child : parent->children())
            if (child != except) return child;
        return nullptr;
    }

    LevelManager* manager = nullptr;
    engine::Node* parent = nullptr;
    // Stays nullptr when Build is told not to place level 1, and must not be used after the swap
    // has destroyed that level.
    engine::Node* first = nullptr;
    engine::Text* label = nullptr;
    LevelComplete* complete = nullptr;
    engine::Button* next = nullptr;
};

TEST_F(LevelFlow, EveryRunCountsFromOneWhateverWasStored) {
    // Stored before Build, so the manager starts with a 7 already in the settings and has to put
    // it back to 1.
    engine::Settings::SetInt(NameManager::PreleveNo, 7);
    Build(3, true);
    Frames(1);
    EXPECT_EQ(LevelManager::leveNo(), 1);
    EXPECT_EQ(engine::Settings::GetInt(NameManager::PreleveNo), 1);
}

TEST_F(LevelFlow, LoadingBringsInTheStoredLevelClampedToTheList) {
    struct Case {
        int levels, stored, expected;
    };
    for (Case c : {Case{5, 7, 5}, Case{5, 6, 5}, Case{3, 2, 2}, Case{1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, stored " + std::to_string(c.stored));
        // The cases share one test body, so the fixture is torn down and set up by hand to give
        // each a fresh scene.
        TearDown();
        SetUp();
        Build(c.levels, false);
        Frames(1);
        // Set after the first frame, because starting the manager puts the number back to 1. With
        // 5 levels a stored 7 then loads level 5, while 2 of 3 is in range and stays 2.
        LevelManager::setLeveNo(c.stored);
        manager->LoadLevel();
        EXPECT_EQ(LevelManager::leveNo(), c.expected);
        EXPECT_EQ(label->text(), "Level " + std::to_string(c.expected));
        // A first load needs no swap: the level is there at once, its cars on their way.
        engine::Node* level = manager->currentLevel.get();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->name(), "Level" + std::to_string(c.expected));
        EXPECT_EQ(level->parent(), parent);
        EXPECT_EQ(level->GetComponent<LevelInit>()->targets.size(), 1u);
    }
}

TEST_F(LevelFlow, WinningTwiceBeforeTheNextLevelCountsOnce) {
    Build(5, true);
    Frames(1);
    // The first call takes the number from 1 to 2 and raises the loading flag; the second finds
    // the flag up and must not make it 3.
    LevelManager::LevelCompleted();
    LevelManager::LevelCompleted();
    EXPECT_TRUE(LevelManager::loading);
    EXPECT_TRUE(complete->node().activeSelf());
    EXPECT_EQ(LevelManager::leveNo(), 2);
}

TEST_F(LevelFlow, TheLastLevelRepeatsOnceItIsWon) {
    Build(2, true);
    Frames(1);
    // Jumps to the last of the two levels. Winning it counts to 3, past the list, and the number
    // comes back to 2 when the next level is asked for by the click.
    LevelManager::setLeveNo(2);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 3);
    Frames(1);
    next->Click();
    EXPECT_EQ(LevelManager::leveNo(), 2);
    EXPECT_EQ(label->text(), "Level 2");
}

TEST_F(LevelFlow, NextLevelSinksTheOldLevelThenGlidesTheNewOneIn) {
    Build(3, true);
    Frames(1);
    engine::Log::setEnabled(true);
    engine::LogCapture log;
    LevelManager::LevelCompleted();
    Frames(1);
    next->Click();
    // The panel goes at once and the label shows the new number for the whole swap.
    EXPECT_FALSE(complete->node().activeSelf());
    EXPECT_EQ(label->text(), "Level 2");
    EXPECT_EQ(manager->lastLevel.get(), first);

    Seconds(1.0);
    // One second in, the old level is part of the way down: below its place, but not yet at the
    // depth of 12 where it ends.
    EXPECT_LT(first->position().y, 0.0f);
    EXPECT_GT(first->position().y, -12.0f);
    EXPECT_TRUE(first->activeSelf());
    // The next level is built meanwhile, asleep: nothing of it is seen or runs yet.
    const engine::Node* coming = OtherLevel(first);
    ASSERT_NE(coming, nullptr);
    EXPECT_FALSE(coming->activeInHierarchy());

    // Sunk out of view, the old level is destroyed.
    const engine::Ref<engine::Node> sunk = first;
    // Brings the swap to 2.1 seconds, just after the old level has gone and while the new one is
    // still rising.
    Seconds(1.1);
    EXPECT_FALSE(sunk);
    EXPECT_EQ(manager->lastLevel.get(), nullptr);
    EXPECT_EQ(parent->childCount(), 1);
    engine::Node* second = OtherLevel(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Level2");
    EXPECT_EQ(manager->currentLevel.get(), second);
    EXPECT_LT(second->position().y, 0.0f);
    EXPECT_EQ(second->GetComponent<LevelInit>()->targets.size(), 1u);
    EXPECT_TRUE(LevelManager::loading);

    // Turned up in the middle of the swap, so that finding it down at the end shows the arriving
    // level has reset it.
    BridgeRotate::Instance()->TurnUp();
    Seconds(4.1);
    EXPECT_FLOAT_EQ(second->position().y, 0.0f);
    EXPECT_FALSE(LevelManager::loading);
    EXPECT_FALSE(BridgeRotate::Instance()->isUp);
    int messages = 0;
    // Each comparison adds 1 for a matching line, so unrelated log lines do not disturb the count.
    for (const auto& line : log.lines()) messages += line.text == "leveNo2";
    EXPECT_EQ(messages, 2);
}

TEST_F(LevelFlow, AnotherWinIsHeardOnlyOnceTheNextLevelHasArrived) {
    Build(3, true);
    Frames(1);
    LevelManager::LevelCompleted();
    Frames(1);
    next->Click();
    // Three seconds in, the old level is gone but the new one is still gliding, so this win is
    // ignored. At 6.1 seconds the swap is over and the next win counts, from 2 to 3.
    Seconds(3.0);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 2);
    Seconds(3.1);
    LevelManager::LevelCompleted();
    EXPECT_EQ(LevelManager::leveNo(), 3);
}

TEST_F(LevelFlow, LevelsPastTheListAreMadeFromTheirNumber) {
    Build(3, true);
    std::vector<int> made;
    // Notes each number asked for, so the test can tell made levels from listed ones and see that
    // level 4 was made once.
    manager->madeLevel = [&](int number) {
        made.push_back(number);
        return LevelTemplate(number);
    };
    Frames(1);
    LevelManager::setLeveNo(3);
    LevelManager::LevelCompleted();
    Frames(1);
    next->Click();
    EXPECT_EQ(LevelManager::leveNo(), 4) << "no longer held at the last of the list";
    EXPECT_EQ(label->text(), "Level 4");
    Seconds(6.5);
    ASSERT_NE(manager->currentLevel.get(), nullptr);
    EXPECT_EQ(manager->currentLevel->name(), "Level4");
    EXPECT_EQ(made, std::vector<int>{4});
    // The list's own levels still come from the list.
    EXPECT_EQ(manager->LevelTemplate(2).name(), "Level2");
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(LevelFlow, AWinIsKeptWithItsTimeAndCoinsAndRaisesTheFurthestYard) {
    Build(3, true);
    Frames(1);
    Seconds(2.0);
    // Written directly in place of earning coins, to give the record a known amount.
    LevelManager::yardCoins = 250;
    LevelManager::LevelCompleted();
    // The furthest yard is the one after the highest won: winning yard 1 opens yard 2.
    EXPECT_EQ(YardRecord::Furthest(), 2);
    const auto won = YardRecord::Won();
    ASSERT_EQ(won.count(1), 1u);
    EXPECT_NEAR(won.at(1).seconds, 2.0, 0.1);
    EXPECT_EQ(won.at(1).coins, 250);
    // The run's own count is untouched by the record: the next run starts at 1 again.
    EXPECT_EQ(LevelManager::leveNo(), 2);
}

TEST_F(LevelFlow, AChosenLevelComesThroughTheSwapAndNotWhileOneIsOnItsWay) {
    Build(5, true);
    Frames(1);
    // Choosing a level starts the swap without a win, so the loading flag goes up but the complete
    // panel stays closed.
    EXPECT_TRUE(manager->PlayLevel(4));
    EXPECT_TRUE(LevelManager::loading);
    EXPECT_EQ(label->text(), "Level 4");
    EXPECT_FALSE(complete->node().activeSelf()) << "nothing was won";
    EXPECT_FALSE(manager->PlayLevel(2)) << "one level at a time";
    EXPECT_FALSE(manager->PlayLevel(6)) << "there is no level 6 without made levels";
    Seconds(6.5);
    EXPECT_FALSE(LevelManager::loading);
    EXPECT_EQ(manager->currentLevel->name(), "Level4");
    EXPECT_EQ(LevelManager::leveNo(), 4);
    // Asked after the swap has ended, so the refusal is due to the number: levels begin at 1.
    EXPECT_FALSE(manager->PlayLevel(0));
}

TEST(YardRecordTest, WinsFoldIntoTheBestsAndSurviveTheirText) {
    engine::Settings::UseMemory();
    struct Case {
        double seconds;
        std::int64_t coins;
        bool first, faster, richer;
        double bestSeconds;
        std::int64_t bestCoins;
    };
    const Case cases[] = {
        {200, 400, true, false, false, 200, 400}, // the first win is the best
        {180, 350, false, true, false, 180, 400}, // faster, poorer
        {190, 500, false, false, true, 180, 500}, // slower, richer
        {170, 600, false, true, true, 170, 600},  // both
        {300, 10, false, false, false, 170, 600}, // neither
    };
    // The order of the cases matters, as each win is folded into the bests left by those before
    // it. After 200 s and 400 coins, a win of 180 s and 350 coins improves the time alone, leaving
    // 180 and 400.
    for (const Case& c : cases) {
        const YardResult r = YardRecord::Win(3, {c.seconds, c.coins});
        EXPECT_EQ(r.first, c.first) << c.seconds;
        EXPECT_EQ(r.fasterThanBefore, c.faster) << c.seconds;
        EXPECT_EQ(r.richerThanBefore, c.richer) << c.seconds;
        EXPECT_DOUBLE_EQ(r.best.seconds, c.bestSeconds);
        EXPECT_EQ(r.best.coins, c.bestCoins);
    }
    EXPECT_EQ(YardRecord::Furthest(), 4);
    YardRecord::Win(1, {95.25, 120});
    EXPECT_EQ(YardRecord::Furthest(), 4) << "winning an earlier yard does not lower it";
    // Reads back the stored text itself, so this covers writing and parsing together.
    const YardRecord::State back = YardRecord::Parse(engine::Settings::GetString(YardRecord::key));
    EXPECT_EQ(back.furthest, 4);
    ASSERT_EQ(back.won.size(), 2u);
    EXPECT_NEAR(back.won.at(1).seconds, 95.25, 0.06);
    EXPECT_EQ(back.won.at(3).coins, 600);
    // The game record is not where this lives.
    EXPECT_FALSE(engine::Settings::HasKey(NameManager::PreCarData));
}

TEST(YardRecordTest, TextThatCannotBeReadCountsAsNothingReached) {
    const char* const texts[] = {
        "",
        "not json",
        "[]",
        "{\"furthest\": \"7\"}",
        "{\"furthest\": -3}",
        "{\"won\": [{\"yard\": 0, \"seconds\": 5, \"coins\": 1}]}",
        "{\"won\": [{\"yard\": 2, \"seconds\": -5, \"coins\": 1}]}",
        "{\"won\": [{\"yard\": 2, \"seconds\": 5}]}",
    };
    // Well-formed text with a wrong type, a number out of range or a missing field fares like
    // broken text: the furthest yard falls back to 1, not 0.
    for (const char* text : texts) {
        const YardRecord::State s = YardRecord::Parse(text);
        EXPECT_EQ(s.furthest, 1) << text;
        EXPECT_TRUE(s.won.empty()) << text;
    }
    // One bad entry costs only itself.
    const YardRecord::State s = YardRecord::Parse(
        "{\"furthest\": 3, \"won\": [{\"yard\": 2, \"seconds\": 5, \"coins\": 9}, {\"yard\": \"x\"}]}");
    EXPECT_EQ(s.furthest, 3);
    EXPECT_EQ(s.won.size(), 1u);
    // 161 seconds are 2 minutes 41. From an hour up the minutes get two digits: 3725 is 1 hour, 2
    // minutes and 5 seconds.
    EXPECT_EQ(ClockText(161), "2:41");
    EXPECT_EQ(ClockText(3725), "1:02:05");
}
