// A newcomer's first minutes in the whole game: the hand that shows the drag, the prompts at the
// moments that need them, each once, and nothing of it on a record that has seen it all.
#include "content/Game.h"

#include "foundation/DataManager.h"
#include "foundation/NameManager.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/Onboarding.h"
#include "vehicle/LoadCarManager.h"

#include <string>

namespace {

class FirstMinutes : public TestScene {
protected:
    void Build() {
        game = content::BuildGame(scene(), {});
        ui = scene().Find("[UIManager]");
        hand = ui->Find("OnboardingHand");
        prompt = ui->Find("OnboardingPrompt");
    }
    std::string Prompt() const {
        return prompt->activeSelf() ? prompt->GetComponentInChildren<engine::Text>()->text() : "";
    }

    content::GameHandles game;
    engine::Node* ui = nullptr;
    engine::Node* hand = nullptr;
    engine::Node* prompt = nullptr;
};

TEST_F(FirstMinutes, TheHandShowsTheDragUntilThePlayerDrivesThenEachPromptComesOnceAtItsMoment) {
    Build();
    Frames(2);
    ASSERT_TRUE(hand->activeSelf()) << "a fresh record is shown the drag";
    EXPECT_EQ(Prompt(), "Drag to drive");
    const float restingTip = hand->Find("Finger")->localPosition().y;
    Seconds(0.7);
    EXPECT_GT(hand->Find("Finger")->localPosition().y, restingTip + 50.0f) << "the hand drags";
    Seconds(5.0);
    EXPECT_TRUE(hand->activeSelf()) << "until the player drives, however long that takes";

    engine::Input::FeedStick({0, 1});
    Frames(2);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(engine::Settings::GetInt(Onboarding::SeenKey(Onboarding::kDrag), 0), 1);
    engine::Input::ReleaseStick();

    // A full cargo: where to unload. Shown for a while, then never again.
    const std::int32_t capacity = DataManager::gameData->loadCarCount;
    LoadCarManager::carCount = capacity;
    Frames(1);
    EXPECT_EQ(Prompt(), "Full! Unload at the recycler");
    Seconds(Onboarding::kPromptSeconds + 0.1);
    EXPECT_EQ(Prompt(), "");
    LoadCarManager::carCount = 0;
    Frames(2);
    LoadCarManager::carCount = capacity;
    Frames(2);
    EXPECT_EQ(Prompt(), "") << "once";
    LoadCarManager::carCount = 0;

    // The first upgrade the money covers: the pad.
    DataManager::gameData->money = 100000;
    Frames(2);
    EXPECT_EQ(Prompt(), "Upgrade on the orange pad");
    for (int i = 0; i < Onboarding::kUpgrade; ++i)
        EXPECT_EQ(engine::Settings::GetInt(Onboarding::SeenKey(static_cast<Onboarding::Lesson>(i)), 0), 1);
    // Seen lessons live under their own keys: the stored record keeps its form.
    EXPECT_EQ(engine::Settings::GetString(NameManager::PreCarData).find("onboarding"), std::string::npos);
}

TEST_F(FirstMinutes, ARecordThatHasSeenEveryLessonIsTaughtNothing) {
    for (int i = 0; i < Onboarding::kLessonCount; ++i)
        engine::Settings::SetInt(Onboarding::SeenKey(static_cast<Onboarding::Lesson>(i)), 1);
    Build();
    Frames(2);
    EXPECT_FALSE(hand->activeSelf());
    LoadCarManager::carCount = DataManager::gameData->loadCarCount;
    DataManager::gameData->money = 100000;
    Frames(3);
    EXPECT_EQ(Prompt(), "");
}

} // namespace
