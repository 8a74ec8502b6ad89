/*
 * Checks how the audio manager starts sounds by name and how its sound and vibrator switches are
 * applied and stored. Start builds the manager with one child node per sound, and the node's name
 * is the key that PlaySound takes. The sound switch works through the volume of the collected
 * sources, so a silenced sound still plays. Both switches are kept in Settings, which outlives a
 * scene, and one test builds a second scene to read them back.
 */
#include "foundation/AudioManager.h"
#include "tests/foundation/FoundationScene.h"

#include "platform/audio/AudioSystem.h"
#include "platform/store/Settings.h"

#include <climits>
#include <vector>

using engine::AudioSource;
using engine::Settings;

namespace {

class AudioManagerTests : public FoundationScene {
protected:
    // The scene plays the engine softer than the rest.
    static constexpr float kEngineVolume = 0.35f;
    // The audio manager with one source per sound, each playing a one-second clip; `asleep` names
    // a sound whose node is inactive when the manager wakes.
    AudioManager* Start(const char* asleep = nullptr) {
        scene().System<engine::AudioSystem>();
        AudioManager* audio = nullptr;
        BuildRegistry([&](engine::Node& registry) {
            engine::Node* node = Node("Audio", &registry);
            audio = node->AddComponent<AudioManager>();
            for (const char* sound : {"engine", "pickup", "recycle"}) {
                engine::Node* soundNode = Node(sound, node);
                auto* source = soundNode->AddComponent<AudioSource>();
                source->setClip(engine::AudioClip::Create(sound, std::vector<float>(1000, 0.1f), 1000));
                if (std::string_view(sound) == "engine") source->setVolume(kEngineVolume);
                if (asleep && std::string_view(asleep) == sound) soundNode->SetActive(false);
            }
        });
        return audio;
    }
    AudioSource* Source(const char* sound) {
        return scene().Find("Audio")->Find(sound)->GetComponent<AudioSource>();
    }
    // Walks the children directly, so it also reaches a sound whose node is inactive. It returns
    // null when no child has the name, whereas Source expects the sound to exist.
    AudioSource* AnySource(const char* sound) {
        for (engine::Node* child : scene().Find("Audio")->children())
            if (child->name() == sound) return child->GetComponent<AudioSource>();
        return nullptr;
    }
};

} // namespace

TEST_F(AudioManagerTests, FirstStartHasBothSwitchesOnAndPlaysTheEngineOnce) {
    // No switch has been set and no sound asked for at this point, so the values and the playing
    // engine come from the manager's own start.
    AudioManager* audio = Start();
    EXPECT_EQ(audio->soundSwitch(), 1);
    EXPECT_EQ(audio->vibratorSwitch(), 1);
    EXPECT_TRUE(Source("engine")->isPlaying());
    EXPECT_FALSE(Source("engine")->loop());
    EXPECT_FALSE(Source("pickup")->isPlaying());
    EXPECT_EQ(Source("pickup")->volume(), 1.0f);
    EXPECT_EQ(FuncManager::GetManager<AudioManager>(), audio);
}

TEST_F(AudioManagerTests, APlayingSoundRestartsOnlyWhenOverlapIsAsked) {
    AudioManager* audio = Start();
    frameTime = 0.1f;
    struct Case {
        bool overLap;
        bool isLoop;
        float timeAfter; // into the clip, after two more frames
    };
    // The sound is 0.2 s in when the first case begins. That request is dropped, so two more
    // frames bring it to 0.4; the second restarts it and reaches 0.2; the third is dropped again
    // and reaches 0.4. The one-second clip never runs out in between.
    const Case cases[] = {{false, false, 0.4f}, {true, true, 0.2f}, {false, false, 0.4f}};
    audio->PlaySound("pickup", false, false);
    Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overLap);
        audio->PlaySound("pickup", c.overLap, c.isLoop);
        Frames(2);
        EXPECT_NEAR(Source("pickup")->time(), c.timeAfter, 1e-4);
    }
    // A dropped request leaves the looping flag of the one that started it.
    EXPECT_TRUE(Source("pickup")->loop());
}

TEST_F(AudioManagerTests, TheSoundSwitchSilencesCollectedSourcesAndSurvivesARestart) {
    AudioManager* audio = Start("recycle");
    audio->setSoundSwitch(0);
    EXPECT_EQ(Settings::GetInt("sound", -1), 0);
    EXPECT_EQ(Source("engine")->volume(), 0.0f);
    EXPECT_EQ(Source("pickup")->volume(), 0.0f);
    // Inactive when the manager woke, so not collected and not switched.
    EXPECT_EQ(AnySource("recycle")->volume(), 1.0f);
    // Sounds still start, silently.
    audio->PlaySound("pickup", false, false);
    EXPECT_TRUE(Source("pickup")->isPlaying());
    // A source that was not collected is no different from an unknown name to PlaySound, even
    // though its node exists.
    EXPECT_THROW(audio->PlaySound("recycle", false, false), engine::MissingKey);

    // Changing the vibrator switch must not touch the volumes, so the engine stays silent.
    audio->setVibratorSwitch(0);
    EXPECT_EQ(Settings::GetInt("vibrator", -1), 0);
    EXPECT_EQ(Source("engine")->volume(), 0.0f);
    // Back on, every sound plays at the volume the scene gave it again.
    audio->setSoundSwitch(1);
    EXPECT_FLOAT_EQ(Source("engine")->volume(), kEngineVolume);
    EXPECT_FLOAT_EQ(Source("pickup")->volume(), 1.0f);
    // Both switches are now stored as 0, which is what the second scene has to pick up.
    audio->setSoundSwitch(0);

    engine::Scene restart;
    restart.rethrowExceptions = true;
    {
        engine::Scene::BuildScope scope(restart);
        engine::Node* node = restart.CreateNode("Audio");
        auto* again = node->AddComponent<AudioManager>();
        // The source is added after its manager and still ends up silent, so the manager must not
        // collect its sources at the moment it is added.
        restart.CreateNode("engine", node)->AddComponent<AudioSource>();
        (void)again;
    }
    auto* again = restart.Find("Audio")->GetComponent<AudioManager>();
    EXPECT_EQ(again->soundSwitch(), 0);
    EXPECT_EQ(again->vibratorSwitch(), 0);
    EXPECT_EQ(restart.Find("engine")->GetComponent<AudioSource>()->volume(), 0.0f);
}

TEST_F(AudioManagerTests, SwitchesTakeZeroAsOffAndAnythingElseAsOn) {
    AudioManager* audio = Start();
    // Anything but 0 is stored as 1, negative values and both integer limits included. Each pair
    // holds the value given and the value kept.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        audio->setSoundSwitch(given);
        audio->setVibratorSwitch(given);
        EXPECT_EQ(audio->soundSwitch(), kept);
        EXPECT_EQ(audio->vibratorSwitch(), kept);
        // The fallback of -7 is neither 0 nor 1, so a switch that was never written fails here.
        EXPECT_EQ(Settings::GetInt("sound", -7), kept);
        EXPECT_EQ(Settings::GetInt("vibrator", -7), kept);
        // The scene gives pickup full volume, so its volume equals the switch itself; the engine
        // would come back at 0.35.
        EXPECT_EQ(Source("pickup")->volume(), static_cast<float>(kept));
    }
}

TEST_F(AudioManagerTests, AnUnknownSoundIsAMissingKeyNamingIt) {
    AudioManager* audio = Start();
    try {
        audio->PlaySound("pickpu", false, false);
        // FAIL ends the test here, so it cannot pass when nothing is thrown.
        FAIL() << "no sound named pickpu";
    } catch (const engine::MissingKey& e) {
        EXPECT_EQ(e.key(), "pickpu");
    }
}
