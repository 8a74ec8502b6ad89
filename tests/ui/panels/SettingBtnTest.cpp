/*
 * Tests the settings button: folding its switches in and out, and flipping the stored sound and
 * vibration settings together with their pictures. Each test calls Build itself, which creates the
 * button, two switches and a caption under a UI root and runs one frame. Presses go straight to
 * the button components, and the results are read from scales, sprite names and stored settings. A
 * test that wants particular stored values must write them before Build, because the pictures are
 * chosen from them during start-up.
 */
#include "tests/ui/panels/PanelScene.h"

#include "platform/store/Settings.h"
#include "ui/SettingBtn.h"

#include <string>

using engine::Vector3;

namespace {

class SettingBtnTests : public PanelScene {
protected:
    void Build() {
        BuildUI([&](engine::Node& root) {
            engine::Button* own = ButtonOn("SettingBtn", root);
            soundSwitch = ButtonOn("S-On-OFF", own->node());
            vibratorSwitch = ButtonOn("V-On-OFF", own->node());
            label = TextOn("Caption", own->node(), "Sound");
            // Added after its children, though the order is harmless here: nothing wakes until
            // BuildUI's scope closes, and by then the sprites are filled in too.
            button = own->node().AddComponent<SettingBtn>();
            // Off comes first, so the position in the list equals the setting: 0 picks the off
            // picture and 1 the on picture.
            for (const char* name : {"sound-off", "sound-on"})
                button->soundSprites.push_back(engine::Sprite::Create(name, 1, 1, {255, 255, 255, 255}));
            for (const char* name : {"buzz-off", "buzz-on"})
                button->vibratorSprites.push_back(engine::Sprite::Create(name, 1, 1, {255, 255, 255, 255}));
        });
        Frames(1);
    }
    // Identifies a picture by its sprite's name. The button must have an image with a sprite set,
    // as the result is dereferenced without a check.
    static std::string Picture(engine::Button* b) {
        return b->GetComponent<engine::Image>()->sprite()->name();
    }
    // Takes the sound switch as the reference and expects the other elements to agree with it. A
    // folded switch must be at exactly zero, so a scale stuck in between is reported as a failure
    // even though false is returned.
    bool Unfolded() const {
        const bool shown = soundSwitch->node().localScale() == Vector3::one();
        EXPECT_EQ(vibratorSwitch->node().localScale() == Vector3::one(), shown);
        EXPECT_EQ(label->node().localScale() == Vector3::one(), shown);
        EXPECT_EQ(button->node().localScale(), Vector3::one()) << "the button itself never folds";
        if (!shown) {
            EXPECT_EQ(soundSwitch->node().localScale(), Vector3::zero());
        }
        return shown;
    }

    SettingBtn* button = nullptr;
    engine::Button* soundSwitch = nullptr;
    engine::Button* vibratorSwitch = nullptr;
    engine::Text* label = nullptr;
};

} // namespace

TEST_F(SettingBtnTests, StartsFoldedAndEachPressFlipsTheFold) {
    Build();
    EXPECT_EQ(UIManager::GetPanel<SettingBtn>(), button);
    EXPECT_FALSE(button->isShow);
    EXPECT_FALSE(Unfolded());
    const bool afterPress[] = {true, false, true};
    for (bool expected : afterPress) {
        // No frame is run after the press: the fold has to change within the click itself.
        button->GetComponent<engine::Button>()->Click();
        EXPECT_EQ(button->isShow, expected);
        EXPECT_EQ(Unfolded(), expected);
    }
}

TEST_F(SettingBtnTests, AFirstRunShowsBothSwitchesOn) {
    Build();
    // Nothing was stored before Build, so this is the default for a missing setting.
    EXPECT_EQ(Picture(soundSwitch), "sound-on");
    EXPECT_EQ(Picture(vibratorSwitch), "buzz-on");
}

TEST_F(SettingBtnTests, StoredSwitchesChooseTheirPictures) {
    engine::Settings::SetInt("sound", 0);
    engine::Settings::SetInt("vibrator", 0);
    Build();
    EXPECT_EQ(Picture(soundSwitch), "sound-off");
    EXPECT_EQ(Picture(vibratorSwitch), "buzz-off");
}

// Values no flip of ours stores (an older build, a hand edit) are on, and flipping stores 0 or 1.
TEST_F(SettingBtnTests, OddStoredSwitchesShowOnAndFlipToZeroOrOne) {
    engine::Settings::SetInt("sound", 2);
    engine::Settings::SetInt("vibrator", -1);
    Build();
    EXPECT_EQ(Picture(soundSwitch), "sound-on");
    EXPECT_EQ(Picture(vibratorSwitch), "buzz-on");
    // The odd values 2 and -1 count as on, so the first flip stores 0, and later flips alternate
    // between 1 and 0.
    for (const int expected : {0, 1, 0}) {
        soundSwitch->Click();
        vibratorSwitch->Click();
        // The fallback of -7 is neither 0 nor 1, so a setting that was never written cannot pass
        // as a stored one.
        EXPECT_EQ(engine::Settings::GetInt("sound", -7), expected);
        EXPECT_EQ(engine::Settings::GetInt("vibrator", -7), expected);
    }
    EXPECT_EQ(Picture(soundSwitch), "sound-off");
}

TEST_F(SettingBtnTests, EachSwitchFlipsItsSettingAndPictureAndBackAgain) {
    Build();
    struct Case {
        engine::Button* control;
        const char* key;
        const char* off;
        const char* on;
    };
    // The table copies the switch pointers, so it has to come after Build, which sets them.
    const Case cases[] = {{soundSwitch, "sound", "sound-off", "sound-on"},
                          {vibratorSwitch, "vibrator", "buzz-off", "buzz-on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Asks the audio manager afresh on each call, since the value changes between the two
        // clicks. The manager's value and the stored one are checked separately because both must
        // follow the flip.
        auto setting = [&] {
            return std::string(c.key) == "sound" ? button->audioManager->soundSwitch()
                                                 : button->audioManager->vibratorSwitch();
        };
        c.control->Click();
        EXPECT_EQ(setting(), 0);
        EXPECT_EQ(engine::Settings::GetInt(c.key, -1), 0);
        EXPECT_EQ(Picture(c.control), c.off);
        c.control->Click();
        EXPECT_EQ(setting(), 1);
        EXPECT_EQ(engine::Settings::GetInt(c.key, -1), 1);
        EXPECT_EQ(Picture(c.control), c.on);
    }
    EXPECT_FALSE(button->isShow) << "the switches do not fold or unfold anything";
}
