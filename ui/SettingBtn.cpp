/*
 * Click handlers are wired in two stages: Awake folds the elements and binds the button's own
 * press, then Start finds the switches by node name in imagelist and gives each its click and
 * starting picture. A click flips the value on the audio manager, reads it back and uses it as the
 * index of the sprite to show. The handlers hold a Ref to this component and test it before use,
 * so a click that finds it gone does nothing.
 */
#include "ui/SettingBtn.h"

#include "foundation/AudioManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "foundation/VibratorManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Node.h"
#include "platform/ui/Image.h"

#include <string>

using engine::Vector3;

void SettingBtn::Awake() {
    BaseUI::Awake();
    isShow = false;
    // One call folds everything, so the loop only asks whether some element besides the button's
    // own picture exists and stops at the first.
    for (const auto& image : imagelist)
        if (image && image->node().name() != NameManager::UISettingBtn) {
            UIToScale(Vector3::zero(), NameManager::UISettingBtn);
            break;
        }
    engine::Button* own = GetComponent<engine::Button>();
    if (!own) throw engine::MissingObject("Button on " + node().path());
    own->AddListener([self = engine::Ref<SettingBtn>(this)] {
        if (SettingBtn* button = self.get()) button->ShowChildBtn();
    });
}

void SettingBtn::Start() {
    // Must come before the pictures and the switch handlers, which use audioManager without a null
    // check.
    audioManager = FuncManager::GetManager<AudioManager>();
    sound = SwitchNamed(NameManager::UISound, &SettingBtn::SoundSwitch);
    ShowPicture(*sound, soundSprites, audioManager->soundSwitch());
    vibrator = SwitchNamed(NameManager::UIVibrator, &SettingBtn::VibratorSwitch);
    ShowPicture(*vibrator, vibratorSprites, audioManager->vibratorSwitch());
    // When no music image exists the Ref stays empty, and the checks here and in MusicSwitch skip
    // the picture.
    music = SwitchNamed(NameManager::UIMusic, &SettingBtn::MusicSwitch, true);
    if (engine::Button* m = music.get()) ShowPicture(*m, musicSprites, audioManager->musicSwitch());
    // The click is bound only if saveRecord is set by now; setting it after Start has no effect on
    // the button. The handler tests it again because it may have been emptied since.
    if (saveRecord)
        for (const auto& image : imagelist)
            if (image && image->node().name() == kRecordSwitch)
                if (auto* button = image->GetComponent<engine::Button>())
                    button->AddListener([self = engine::Ref<SettingBtn>(this)] {
                        if (SettingBtn* owner = self.get(); owner && owner->saveRecord) owner->saveRecord();
                    });
    // The device buzzes only while the player's switch says so.
    VibratorManager::setVibratorEnable(audioManager->vibratorSwitch() == 1);
}

engine::Button* SettingBtn::SwitchNamed(const std::string& name, void (SettingBtn::*flip)(), bool optional) {
    for (const auto& image : imagelist) {
        // The first image with the name wins. One that lacks a Button throws even when the switch
        // is optional, because optional covers only a missing image.
        if (!image || image->node().name() != name) continue;
        engine::Button* button = image->GetComponent<engine::Button>();
        if (!button) throw engine::MissingObject("Button on " + image->node().path());
        button->AddListener([self = engine::Ref<SettingBtn>(this), flip] {
            if (SettingBtn* owner = self.get()) (owner->*flip)();
        });
        return button;
    }
    if (optional) return nullptr;
    throw engine::MissingObject("image \"" + name + "\" under " + node().path());
}

void SettingBtn::ShowChildBtn() {
    isShow = !isShow;
    UIToScale(isShow ? Vector3::one() : Vector3::zero(), NameManager::UISettingBtn);
}

void SettingBtn::SoundSwitch() {
    audioManager->setSoundSwitch(audioManager->soundSwitch() == 0 ? 1 : 0);
    ShowPicture(*sound, soundSprites, audioManager->soundSwitch());
}

void SettingBtn::VibratorSwitch() {
    audioManager->setVibratorSwitch(audioManager->vibratorSwitch() == 0 ? 1 : 0);
    VibratorManager::setVibratorEnable(audioManager->vibratorSwitch() == 1);
    ShowPicture(*vibrator, vibratorSprites, audioManager->vibratorSwitch());
}

void SettingBtn::MusicSwitch() {
    audioManager->setMusicSwitch(audioManager->musicSwitch() == 0 ? 1 : 0);
    if (engine::Button* m = music.get()) ShowPicture(*m, musicSprites, audioManager->musicSwitch());
}

void SettingBtn::ShowPicture(engine::Button& button, const std::vector<engine::SpritePtr>& sprites,
                             std::int32_t value) {
    // The value is a direct index: with a single sprite, value 1 fails as 1 >= 1 and throws
    // instead of reading past the end.
    if (value < 0 || static_cast<std::size_t>(value) >= sprites.size())
        throw engine::MissingKey("picture " + std::to_string(value) + " of " + button.node().path());
    engine::Image* image = button.GetComponent<engine::Image>();
    if (!image) throw engine::MissingObject("Image on " + button.node().path());
    image->setSprite(sprites[static_cast<std::size_t>(value)]);
}
