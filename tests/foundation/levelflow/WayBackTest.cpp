// The way back in the game's own scene: the offer to continue at the furthest yard at the start of
// a run, the list of yards won with their bests, and the level-complete panel's bests.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "foundation/FuncManager.h"
#include "foundation/LevelManager.h"
#include "foundation/YardRecord.h"
#include "platform/core/Node.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/LevelComplete.h"
#include "ui/UIManager.h"
#include "ui/YardList.h"

#include <gtest/gtest.h>
#include <string>

// Starts the full game on top of a prepared win record and then works it as a player would, by
// clicking buttons and reading labels.
class WayBack : public TestScene {
protected:
    // A record of a player who won yards 1 to `won` in an earlier run.
    void Start(int won) {
        // The wins must be recorded before the game is built, since the offer is decided as the
        // run starts. Yard n gets 100 + n seconds and 300 + n coins, so each row of the list can
        // be told apart; the furthest yard becomes `won` + 1.
        for (int n = 1; n <= won; ++n) YardRecord::Win(n, {100.0 + n, 300 + n});
        game = content::BuildGame(scene(), {}, content::DefaultLevels().levels);
        Frames(2);
    }
    engine::Node* Ui(const char* name) { return scene().Find("[UIManager]")->Find(name); }
    // A button's caption is the text on its first child.
    static std::string LabelOf(engine::Node& button) {
        return button.GetChild(0)->GetComponent<engine::Text>()->text();
    }
    void Click(engine::Node& button) { button.GetComponent<engine::Button>()->Click(); }
    std::string LevelLabel() { return Ui("LevelUI")->GetChild(0)->GetComponent<engine::Text>()->text(); }
    std::string CurrentLevel() const { return FuncManager::GetManager<LevelManager>()->currentLevel->name(); }

    content::GameHandles game;
};

TEST_F(WayBack, AFreshPlayerIsOfferedNothingAndHasNoList) {
    Start(0);
    EXPECT_FALSE(Ui("ContinueOffer")->activeSelf());
    // The list tests wait as long before they find this button usable, so a disabled button here
    // is not merely one that has yet to be switched on.
    Frames(70);
    EXPECT_FALSE(Ui("YardsBtn")->GetComponent<engine::Button>()->interactable());
    EXPECT_EQ(LevelLabel(), "Level 1");
}

TEST_F(WayBack, APlayerWhoWonFurtherIsOfferedItOnceAndPlaysOnMeanwhile) {
    // Six yards won make yard 7 the furthest, and that is the one offered.
    Start(6);
    engine::Node* offer = Ui("ContinueOffer");
    ASSERT_TRUE(offer->activeSelf());
    EXPECT_EQ(LabelOf(*offer->Find("Go")), "Continue at Level 7");
    // The run's count still begins at 1: the first yard is there to play under the offer.
    EXPECT_EQ(LevelManager::leveNo(), 1);
    EXPECT_EQ(LevelLabel(), "Level 1");
    EXPECT_FALSE(LevelManager::loading);

    Click(*offer->Find("Go"));
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(LevelLabel(), "Level 7");
    // Long enough for the whole swap, with the old level sinking and the new one gliding in.
    Seconds(7.0);
    EXPECT_EQ(CurrentLevel(), "Level7") << "a made yard, through the level flow";
    EXPECT_FALSE(Ui("LevelComplete")->activeSelf());
}

TEST_F(WayBack, TheOfferGoesByItselfAfterAWhile) {
    Start(2);
    engine::Node* offer = Ui("ContinueOffer");
    ASSERT_TRUE(offer->activeSelf());
    // Nothing is clicked, so the offer must close by itself and leave the first level in play.
    Seconds(31.0);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(LevelLabel(), "Level 1");
}

TEST_F(WayBack, TheListShowsTheYardsWonWithTheirBestsAndBringsTheChosenOneIn) {
    Start(3);
    Click(*Ui("ContinueOffer")->Find("Close"));
    EXPECT_FALSE(Ui("ContinueOffer")->activeSelf());
    Frames(70);
    engine::Node* open = Ui("YardsBtn");
    ASSERT_TRUE(open->GetComponent<engine::Button>()->interactable());
    Click(*open);
    Frames(1);
    engine::Node* list = Ui("YardList");
    ASSERT_TRUE(list->activeSelf());
    auto* yards = list->GetComponent<YardList>();
    // Yards 1 to 3 are won and yard 4 is open, so it is listed too. Rows count from 0: Row1 is
    // level 2, whose 102 seconds read as 1:42.
    EXPECT_EQ(yards->shown(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(LabelOf(*list->Find("Row1")), "Level 2   1:42   302 coins");
    EXPECT_EQ(LabelOf(*list->Find("Row3")), "Level 4   not won yet");
    EXPECT_FALSE(list->Find("Row4")->activeSelf());
    // Four entries fit on one page, so there is nothing to turn to either way.
    EXPECT_FALSE(list->Find("Prev")->activeSelf());
    EXPECT_FALSE(list->Find("Next")->activeSelf());

    Click(*list->Find("Row2"));
    EXPECT_FALSE(list->activeSelf());
    EXPECT_EQ(LevelLabel(), "Level 3");
    Seconds(7.0);
    EXPECT_EQ(CurrentLevel(), "Level3");
}

TEST_F(WayBack, ALongListPagesFromTheFurthestYardBack) {
    Start(14);
    Frames(70);
    ASSERT_TRUE(Ui("ContinueOffer")->activeSelf());
    // Opened with the offer still showing, unlike the test above, which closes it first.
    Click(*Ui("YardsBtn"));
    Frames(1);
    EXPECT_FALSE(Ui("ContinueOffer")->activeSelf()) << "the list takes the offer's place";
    engine::Node* list = Ui("YardList");
    auto* yards = list->GetComponent<YardList>();
    // Fifteen entries on pages of six: the last page first.
    EXPECT_EQ(yards->shown(), (std::vector<int>{13, 14, 15}));
    EXPECT_TRUE(list->Find("Prev")->activeSelf());
    EXPECT_FALSE(list->Find("Next")->activeSelf());
    // One page back from 13 to 15 is a full page, 7 to 12.
    Click(*list->Find("Prev"));
    EXPECT_EQ(yards->shown(), (std::vector<int>{7, 8, 9, 10, 11, 12}));
    Click(*list->Find("Close"));
    EXPECT_FALSE(list->activeSelf());
}

TEST_F(WayBack, TheCompletePanelTellsTheYardsTimeAndCoinsAgainstItsBests) {
    struct Case {
        YardResult result;
        const char* text;
    };
    // Each result holds this win, the bests after it, then the flags for faster, richer and first.
    // At 140 seconds and 412 coins against a best of 450, just the time is new, so the bests are
    // still printed; when both are new they equal the win and are left out.
    const Case cases[] = {
        {{{161, 412}, {161, 412}, false, false, true}, "2:41 and 412 coins\nFirst win of this yard"},
        {{{161, 412}, {150, 450}, false, false, false}, "2:41 and 412 coins\nBest 2:30 and 450 coins"},
        {{{140, 412}, {140, 450}, true, false, false},
         "2:20 and 412 coins\nA new best time! Best 2:20 and 450 coins"},
        {{{140, 500}, {140, 500}, true, true, false}, "2:20 and 500 coins\nA new best in both!"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelComplete::ResultText(c.result), c.text);
}
