/*
 * Checks sound sources and the synthesiser without needing a sound card. Sources are driven frame
 * by frame through the TestScene fixture at a chosen frameTime, and are judged either by their own
 * playing state and time or by the calls that reach a recording backend installed for part of a
 * test. The synthesiser tests look at the sample data itself: level, length, how a clip ends, and
 * whether rendering in slices gives the same samples as rendering at once.
 */
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Keeps what the sources ask of the backend.
class RecordingAudio : public AudioBackend {
public:
    struct Call {
        std::string what;
        int voice;
        float volume;
        bool loop;
    };
    // The list belongs to the test and is held by reference, so the record outlives the backend,
    // which is handed over to Audio and replaced before the calls are read. The list must be
    // declared before the backend is installed and stay alive until it is replaced.
    explicit RecordingAudio(std::vector<Call>& calls) : calls_(calls) {}
    void Play(int voice, AudioClipPtr, double, float volume, bool loop) override {
        calls_.push_back({"play", voice, volume, loop});
    }
    void Stop(int voice) override { calls_.push_back({"stop", voice, 0, false}); }
    void SetVolume(int voice, float volume) override { calls_.push_back({"volume", voice, volume, false}); }
    void SetLoop(int voice, bool loop) override { calls_.push_back({"loop", voice, 0, loop}); }
    void StopAll() override {}

private:
    std::vector<Call>& calls_;
};

class AudioTest : public TestScene {
protected:
    AudioSource* Source(float seconds) {
        auto* s = Node("pickup")->AddComponent<AudioSource>();
        s->setClip(Synth::Tone("beep", 440, seconds));
        return s;
    }
};

TEST_F(AudioTest, ClipPlaysEndsAndPlaysAgainFromItsStart) {
    frameTime = 0.1f;
    AudioSource* s = Source(0.5f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    Frames(3);
    // Six frames of 0.1 s make 0.6 s, past the clip's 0.5 s, so it has ended by itself with no
    // Stop.
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    Frames(2);
    s->Play(); // a restart while playing begins again too
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, LoopingWrapsAndStopOrHidingEndsPlayback) {
    frameTime = 0.1f;
    AudioSource* s = Source(0.25f);
    s->setLoop(true);
    s->Play();
    Frames(6);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-4f); // 0.6 s into a 0.25 s loop
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->node().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Time scale does not slow sound down.
    s->node().SetActive(true);
    s->setLoop(false);
    s->Play();
    Time::setTimeScale(0.0f);
    // Three frames of 0.1 s outlast the 0.25 s clip. With the time scale at zero, a source that
    // counted scaled time would still stand at its start and be playing.
    Frames(3);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SourcesTellTheBackendWhatToPlay) {
    std::vector<RecordingAudio::Call> calls;
    Audio::SetBackend(std::make_unique<RecordingAudio>(calls));
    AudioSource* s = Source(1.0f);
    s->setVolume(0.0f); // a muted source still plays, silently
    s->setLoop(true);
    s->Play();
    s->setVolume(1.5f);
    s->Stop();
    Audio::SetBackend(nullptr);
    // Three, not five: the volume and loop set before Play send nothing of their own and travel
    // inside the play call. The later 1.5 arrives clamped to 1.0.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].what, "play");
    EXPECT_EQ(calls[0].volume, 0.0f);
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].what, "volume");
    EXPECT_EQ(calls[1].volume, 1.0f);
    EXPECT_EQ(calls[2].what, "stop");
    EXPECT_EQ(calls[2].voice, calls[0].voice);
    EXPECT_TRUE(Audio::silent());
}

TEST_F(AudioTest, ASoundStartedBeforeTheSoundCardOpensIsHeardOnceItDoes) {
    frameTime = 0.1f;
    AudioSource* hum = Source(1.0f);
    hum->setLoop(true);
    hum->setVolume(0.4f);
    hum->Play(); // still on the silent backend
    Frames(3);
    std::vector<RecordingAudio::Call> calls;
    // Installing a backend has to start the sources that are already playing: the play call
    // carries the volume of that moment, 0.4, and the later 0.5 follows as a separate volume call
    // on the same voice.
    Audio::SetBackend(std::make_unique<RecordingAudio>(calls));
    hum->setVolume(0.5f);
    Audio::SetBackend(nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "play");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[0].volume, 0.4f);
    EXPECT_EQ(calls[1].what, "volume");
    EXPECT_EQ(calls[1].voice, calls[0].voice);
}

TEST(Synth, GameSoundsAreAudibleBoundedAndEndQuietly) {
    for (const char* name : {"engine", "pickup", "recycle", "coin", "click"}) {
        SCOPED_TRACE(name);
        AudioClipPtr clip = Synth::ByName(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 1.5f);
        const auto& s = clip->samples();
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // The last sample leads smoothly into silence, or into the first one for the loop.
        const float next = std::string(name) == "engine" ? s.front() : 0.0f;
        EXPECT_LT(std::fabs(s.back() - next), 0.02f);
    }
    EXPECT_EQ(Synth::ByName("nothing"), nullptr);
}

TEST(Synth, ALoopMadeASliceAtATimeIsTheLoopMadeWholeAndKeepsToItsBudget) {
    // Voices that start, overlap and end at different times, one past the slices' size.
    const std::vector<Voice> voices = {
        {Wave::Triangle, 220, 220, 0.4f, 0.0f, {0.05f, 0.0f, 1.0f, 0.2f, 0.1f}},
        {Wave::Noise, 1, 1, 0.3f, 0.1f, {0.0f, 0.0f, 1.0f, 0.3f, 0.0f}, 0.9f},
        {Wave::Sine, 440, 880, 0.6f, 0.25f, {0.01f, 0.05f, 0.5f, 0.1f, 0.2f}},
        {Wave::Square, 110, 110, 0.5f, 0.003f, {0.0f, 0.0f, 1.0f, 0.0001f, 0.0f}},
    };
    const AudioClipPtr whole = Synth::Render("whole", voices);
    ASSERT_TRUE(whole->whole());
    for (const std::size_t budget : {1u, 7u, 300u, 1000u, 50000u}) {
        SCOPED_TRACE(budget);
        SynthJob job("sliced", voices);
        const AudioClipPtr clip = job.clip();
        // The clip has its full length before the first step, which also keeps the ranges compared
        // below inside both sample arrays.
        ASSERT_EQ(clip->sampleCount(), whole->sampleCount());
        std::size_t ready = 0, steps = 0;
        while (!job.Step(budget)) {
            // At most a sample of each voice and its clamp per unit of budget, and never nothing.
            const std::size_t now = clip->ready();
            // With a budget of 1 these two checks leave exactly one new sample per step.
            EXPECT_GT(now, ready);
            EXPECT_LE(now - ready, budget);
            if (budget == 1000u && ready == 0) {
                // Each sample costs at least two units, one for the sounding voice and one for the
                // clamp, so 1000 units yield at most 500 samples.
                EXPECT_LE(now, 500u) << "a voice sounds throughout, and the clamp";
            }
            // What comes ready is already the whole clip's.
            EXPECT_TRUE(std::equal(clip->samples().begin() + static_cast<long>(ready),
                                   clip->samples().begin() + static_cast<long>(now),
                                   whole->samples().begin() + static_cast<long>(ready)));
            ready = now;
            ASSERT_LT(++steps, 100000u);
        }
        // The step that returns true leaves the loop before its slice is compared, so the full
        // comparison here covers it.
        EXPECT_TRUE(clip->whole());
        EXPECT_EQ(clip->samples(), whole->samples());
    }
}

} // namespace
