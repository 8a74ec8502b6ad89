// The game's sounds as the scene carries them: every event's sound is there, and the engine's
// hum follows the loader's speed and the sound switch.
#include "content/Game.h"

#include "foundation/AudioManager.h"
#include "foundation/FuncManager.h"
#include "foundation/NameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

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

TEST_F(GameSounds, EveryEventHasItsSound) {
    for (const std::string* name :
         {&NameManager::SoundEngine, &NameManager::SoundPickup, &NameManager::SoundRecycle,
          &NameManager::SoundCoin, &NameManager::SoundSmash, &NameManager::SoundUpgrade,
          &NameManager::SoundGlassbreak, &NameManager::SoundWhoosh, &NameManager::SoundRegister,
          &NameManager::SoundRefuse, &NameManager::SoundClick, &NameManager::SoundBridge,
          &NameManager::SoundFanfare})
        EXPECT_TRUE(audio->HasSound(*name)) << *name;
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
