// The game's sounds as the scene carries them: every event's sound is there, and the engine's
// hum follows the loader's speed and the sound switch; the music and the yard's air play on.
#include "content/Sounds.h"
#include "content/Game.h"

#include "foundation/AudioManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

class GameSounds : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        scene().System<engine::AudioSystem>();
        content::BuildGame(scene(), {});
        audio = FuncManager::GetManager<AudioManager>();
        engine = audio->node().Find(NameManager::SoundEngine)->GetComponent<engine::AudioSource>();
    }
    engine::AudioSource* Loop(const std::string& name) {
        return audio->node().Find(name)->GetComponent<engine::AudioSource>();
    }
    // Runs frames until the long loops are whole (they are made over the first few seconds).
    void UntilTheLoopsAreWhole() {
        for (int frame = 0; frame < 600; ++frame) {
            if (Loop(NameManager::SoundMusic)->clip()->whole() &&
                Loop(NameManager::SoundAmbience)->clip()->whole())
                return;
            Frames(1);
        }
        FAIL() << "the loops are not whole after ten seconds";
    }
    AudioManager* audio = nullptr;
    engine::AudioSource* engine = nullptr;
};

} // namespace

TEST_F(GameSounds, EverySoundOfTheListIsThereAudibleAndAtItsVolume) {
    // The long loops are synthesised over the first frames, the same clip as made whole.
    UntilTheLoopsAreWhole();
    std::set<std::string> names;
    for (const content::GameSound& sound : content::GameSounds()) {
        SCOPED_TRACE(sound.name);
        EXPECT_TRUE(names.insert(sound.name).second) << "listed twice";
        ASSERT_TRUE(audio->HasSound(sound.name));
        const engine::Node* node = audio->node().Find(sound.name);
        ASSERT_NE(node, nullptr);
        const auto* source = node->GetComponent<engine::AudioSource>();
        ASSERT_TRUE(source && source->clip());
        EXPECT_GT(source->clip()->sampleCount(), 0);
        if (sound.voices) {
            EXPECT_EQ(source->clip()->samples(), sound.make()->samples());
        }
        EXPECT_GT(sound.volume, 0.0f);
        EXPECT_FLOAT_EQ(audio->BaseVolume(sound.name), sound.volume);
    }
}

TEST_F(GameSounds, TheEngineHumsWithTheLoadersSpeedAndObeysTheSoundSwitch) {
    Seconds(1.5);
    EXPECT_FALSE(engine->isPlaying()) << "the loader stands still";
    const float full = audio->BaseVolume(NameManager::SoundEngine);

    engine::Input::FeedStick({0, 1});
    Seconds(0.3);
    const float starting = engine->volume();
    Seconds(1.5);
    EXPECT_TRUE(engine->isPlaying() && engine->loop());
    EXPECT_GT(starting, 0.0f);
    EXPECT_GT(engine->volume(), starting) << "louder at speed";
    EXPECT_GT(engine->volume(), 0.8f * full) << "near its full hum at top speed";
    EXPECT_LE(engine->volume(), full);

    audio->setSoundSwitch(0);
    Frames(1);
    EXPECT_EQ(engine->volume(), 0.0f);
    audio->setSoundSwitch(1);

    engine::Input::ReleaseStick();
    Seconds(3.0);
    EXPECT_FALSE(engine->isPlaying()) << "quiet again once the loader stops";
}

TEST_F(GameSounds, MusicAndTheYardsAirPlayOnWhileStandingStillUnderBothSwitches) {
    engine::AudioSource* music = Loop(NameManager::SoundMusic);
    engine::AudioSource* air = Loop(NameManager::SoundAmbience);
    // Heard from the first frames: each loop plays from the start while the rest of it is made,
    // and what is made keeps ahead of what is played, frame after frame, until it is whole.
    Frames(3);
    double leastLead = 1e9;
    while (!music->clip()->whole() || !air->clip()->whole()) {
        for (engine::AudioSource* loop : {music, air}) {
            SCOPED_TRACE(loop->node().name());
            ASSERT_TRUE(loop->isPlaying() && loop->loop()) << "standing still is not silence";
            const double made = static_cast<double>(loop->clip()->ready()) / loop->clip()->sampleRate();
            if (!loop->clip()->whole()) leastLead = std::min(leastLead, made - loop->time());
        }
        ASSERT_LT(engine::Time::unscaledTime(), 10.0f);
        Frames(1);
    }
    EXPECT_GT(leastLead, 0.1) << "never nearly heard up to the end of what is made";
    for (engine::AudioSource* loop : {music, air}) {
        SCOPED_TRACE(loop->node().name());
        EXPECT_TRUE(loop->isPlaying() && loop->loop());
        EXPECT_GT(loop->volume(), 0.0f);
        // Gentle: well under full scale, and the loop's ends meet without a jump.
        const std::vector<float>& samples = loop->clip()->samples();
        ASSERT_GT(samples.size(), 10u * 44100u);
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_LT(peak, 0.6f);
        EXPECT_LT(std::abs(samples.back() - samples.front()), 0.05f);
    }
    struct Case {
        int sound, music;
        bool heard;
    };
    for (const Case c : {Case{1, 0, false}, Case{0, 1, false}, Case{0, 0, false}, Case{1, 1, true}}) {
        audio->setSoundSwitch(c.sound);
        audio->setMusicSwitch(c.music);
        Frames(1);
        EXPECT_EQ(music->volume() > 0.0f, c.heard) << "sound " << c.sound << " music " << c.music;
        EXPECT_EQ(air->volume() > 0.0f, c.heard);
    }
    EXPECT_EQ(engine::Settings::GetInt(NameManager::PreMusic, -1), 1) << "kept under its own key";
}
