// The panels as the game's scene builds them, pressed with the mouse the way a player would.
#include "content/Game.h"
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/VibratorManager.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"
#include "ui/SettingBtn.h"
#include "ui/UIManager.h"
#include "ui/UpgradePanel.h"

using engine::Vector3;

namespace {

// Runs against the complete scene from BuildGame instead of hand-made panels, so node paths,
// positions and prices below must match the game's content.
class InGame : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        content::BuildGame(scene(), {});
        Frames(2);
        ui = scene().Find("[UIManager]");
    }
    // Moves the mouse over the node's rectangle and clicks.
    void ClickOn(const char* path) {
        // The path is relative to the UI root. A failed assertion returns from this helper only,
        // so the calling test carries on after it.
        engine::Node* n = ui->Find(path);
        ASSERT_NE(n, nullptr) << path;
        const engine::Rect r = n->GetComponent<engine::RectTransform>()->worldRect();
        engine::Input::FeedMousePosition({r.x + r.width / 2, r.y + r.height / 2});
        // The move gets a frame of its own, so the pointer is already over the node when the press
        // arrives.
        Frames(1);
        engine::Input::ClickMouse(0);
        Frames(3);
    }
    engine::Node* ui = nullptr;
};

} // namespace

TEST_F(InGame, TheSettingButtonUnfoldsItsSwitchesAndASwitchFlipsItsSetting) {
    engine::Node* sound = ui->Find("SettingBtn/S-On-OFF");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->localScale(), Vector3::zero());
    ClickOn("SettingBtn");
    EXPECT_EQ(sound->localScale(), Vector3::one());
    // Works only once the button is unfolded: at zero scale the switch has no area to click.
    ClickOn("SettingBtn/S-On-OFF");
    EXPECT_EQ(FuncManager::GetManager<AudioManager>()->soundSwitch(), 0);
    EXPECT_TRUE(VibratorManager::VibratorEnable());
    ClickOn("SettingBtn/V-On-OFF");
    EXPECT_EQ(FuncManager::GetManager<AudioManager>()->vibratorSwitch(), 0);
    EXPECT_FALSE(VibratorManager::VibratorEnable()) << "the device stops buzzing with the switch";
    // A second press on the button folds the switches away again; flipping them in between did
    // not.
    ClickOn("SettingBtn");
    EXPECT_EQ(sound->localScale(), Vector3::zero());
}

TEST_F(InGame, TheUpgradePanelSlidesIntoViewSellsARowAndClosesOnItsButton) {
    UpgradePanel* panel = UIManager::GetPanel<UpgradePanel>();
    ASSERT_NE(panel->wheel.get(), nullptr);
    EXPECT_EQ(panel->node().localPosition().y, UpgradePanel::kHiddenHeight);
    // Enough for one Weight upgrade at 100, which leaves 50. The next one costs 200.
    DataManager::gameData->money = 150;
    panel->Show();
    Seconds(1.2);
    const engine::Rect shown = panel->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_GT(shown.y, 0.0f) << "the panel is on screen";
    // The vertical axis points up, so the top edge of the panel is y plus height, and it must not
    // rise above a third of the screen.
    EXPECT_LE(shown.y + shown.height, static_cast<float>(engine::Screen::height()) / 3.0f)
        << "in the lower third";
    // Only the buttons take a press: a thumb resting on a row or beside the rows steers.
    struct Press {
        const char* where;
        engine::Vector2 at;
        bool steers;
    };
    const engine::Rect row =
        ui->Find("UpgradePanel/Speed")->GetComponent<engine::RectTransform>()->worldRect();
    // The first point lies 60 in from the row's left edge at half its height, the second 40 in
    // from the panel's left edge and 60 below its top. Neither is on a button, so both presses
    // must reach the joystick.
    const Press presses[] = {{"a row's name", {row.x + 60, row.y + row.height / 2}, true},
                             {"the panel's title", {shown.x + 40, shown.y + shown.height - 60}, true}};
    for (const Press& p : presses) {
        engine::Input::FeedMousePosition(p.at);
        engine::Input::FeedMouseButton(0, true);
        Frames(2);
        EXPECT_EQ(engine::Joystick::main()->dragging(), p.steers) << p.where;
        // Released before the next pass, so that each press starts a drag of its own.
        engine::Input::FeedMouseButton(0, false);
        Frames(1);
    }
    ClickOn("UpgradePanel/Weight/UpgradeBtn");
    // Compared as a decimal, so 3.5 has to match exactly, with no float tolerance.
    EXPECT_EQ(DataManager::gameData->weight, engine::Decimal::Parse("3.5"));
    EXPECT_EQ(DataManager::gameData->money, 50);
    EXPECT_EQ(ui->Find("UpgradePanel/Weight/UpgradeBtn/Price")->GetComponent<engine::Text>()->text(), "$200");
    ClickOn("UpgradePanel/CloseBtn");
    Seconds(1.2);
    EXPECT_EQ(panel->node().localPosition().y, UpgradePanel::kHiddenHeight);
    // Gives the coin counter on the HUD time to arrive at the new amount before its text is read.
    Steps(300);
    EXPECT_EQ(ui->Find("HUD/Coins/Count")->GetComponent<engine::Text>()->text(), "50");
}

TEST_F(InGame, TheUpgradeZoneSlidesThePanelInAndLeavingItSlidesThePanelAway) {
    UpgradePanel* panel = UIManager::GetPanel<UpgradePanel>();
    engine::Node* player = scene().Find("Player");
    ASSERT_NE(player, nullptr);
    // Read from the panel's target node, so the test follows the layout if the shown height
    // changes.
    const float shownHeight = panel->target->localPosition().y;
    const Vector3 start = player->position();
    // Puts the player straight into the upgrade zone, keeping its own height so that just the
    // ground position changes. Returning to `start` later counts as leaving the zone.
    player->setPosition({0, start.y, -10.5f});
    Seconds(1.5);
    EXPECT_FLOAT_EQ(panel->node().localPosition().y, shownHeight);
    player->setPosition(start);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(panel->node().localPosition().y, UpgradePanel::kHiddenHeight);
}
