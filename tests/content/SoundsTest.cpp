// The game's sounds as the scene carries them: every event's sound is there, and the engine's
// hum follows the loader's speed and the sound switch.
#include "content/Sounds.h"
#include "content/Game.h"

#include "foundation/AudioManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <set>
#include <string>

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
    AudioManager* audio = nullptr;
    engine::AudioSource* engine = nullptr;
};

} // namespace

TEST_F(GameSounds, EverySoundOfTheListIsThereAudibleAndAtItsVolume) {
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
