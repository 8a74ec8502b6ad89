#pragma once
// The settings button: pressing it unfolds the sound, music and vibration switches below it,
// pressing it again folds them away. The music switch is optional. Each switch flips its setting on the audio
// manager, which stores and applies it, and shows the matching on or off picture.
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "ui/BaseUI.h"

#include <cstdint>
#include <functional>
#include <vector>

class AudioManager;

class SettingBtn : public BaseUI {
    ENGINE_COMPONENT(SettingBtn)
public:
    // Pictures of each switch by its value: 0 off, 1 on.
    std::vector<engine::SpritePtr> soundSprites;
    std::vector<engine::SpritePtr> vibratorSprites;
    std::vector<engine::SpritePtr> musicSprites;
    // The switches, found before the first frame.
    engine::Ref<engine::Button> sound;
    engine::Ref<engine::Button> vibrator;
    engine::Ref<engine::Button> music;
    // Whether the switches are unfolded.
    bool isShow = false;
    engine::Ref<AudioManager> audioManager;
    // The record switch, present while a session is recorded, hands the record over with this.
    static constexpr const char* kRecordSwitch = "RecordBtn";
    std::function<void()> saveRecord;

    // Folds or unfolds every element below the button but the button's own picture.
    void ShowChildBtn();
    void SoundSwitch();
    void VibratorSwitch();
    void MusicSwitch();

    // Collects the elements, starts folded and binds the button's own click.
    void Awake() override;
    void Start() override;

private:
    // Throws MissingObject when no element carries the name, unless it is optional.
    engine::Button* SwitchNamed(const std::string& name, void (SettingBtn::*flip)(), bool optional = false);
    static void ShowPicture(engine::Button& button, const std::vector<engine::SpritePtr>& sprites,
                            std::int32_t value);
};
