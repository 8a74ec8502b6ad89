#pragma once
// A small synthesiser, since the game ships no sound files: tones and sweeps of a few wave
// shapes, noise bursts, envelopes, mixed into one clip.
#include "platform/audio/AudioClip.h"

#include <string>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack, decay to the sustain level, hold, release; seconds. The voice lasts their sum.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float hold = 0.1f;
    float release = 0.05f;
    float length() const { return attack + decay + hold + release; }
    float At(float t) const;
};

struct Voice {
    Wave wave = Wave::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f; // a sweep when it differs from startHz (exponential)
    float amplitude = 0.5f;
    float offset = 0.0f; // seconds into the clip where the voice starts
    Envelope envelope;
    // Noise only: 0 white, towards 1 darker (a one-pole low-pass).
    float darkness = 0.0f;
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;

    // The voices mixed, kept within -1..1.
    static AudioClipPtr Render(std::string name, const std::vector<Voice>& voices,
                               int sampleRate = kSampleRate);
    static AudioClipPtr Tone(std::string name, float hz, float seconds, Wave wave = Wave::Sine,
                             float amplitude = 0.5f);

    // The game's sounds.
    static AudioClipPtr EngineHum(); // seamless when looped
    static AudioClipPtr Pickup();
    static AudioClipPtr Recycle();
    static AudioClipPtr Coin();
    static AudioClipPtr Click();
    // One of the above by its name ("engine", "pickup", "recycle", "coin", "click"), else nullptr.
    static AudioClipPtr ByName(const std::string& name);
};

// A clip rendered a slice at a time, so that long loops need not hold up the game's start. It is
// rendered from its start onwards, every voice together, and shared from the first: what is
// rendered can be heard while the rest is made. Step renders up to `budget` samples of voices (a
// sample of two voices counts twice; the final clamp counts once a sample).
class SynthJob {
public:
    SynthJob(std::string name, const std::vector<Voice>& voices, int sampleRate = Synth::kSampleRate);
    ~SynthJob();
    SynthJob(const SynthJob&) = delete;
    SynthJob& operator=(const SynthJob&) = delete;
    // True once the clip is whole.
    bool Step(std::size_t budget);
    // The clip, growing until Step says it is whole.
    AudioClipPtr clip() const { return clip_; }
    // How much of the clip can be heard.
    double renderedSeconds() const { return static_cast<double>(rendered_) / rate_; }

private:
    class VoiceState;
    // Samples rendered together before their cost is counted against the budget.
    static constexpr std::size_t kSlice = 256;
    // The cost of rendering the clip's samples [from, to).
    std::size_t Cost(std::size_t from, std::size_t to) const;
    int rate_;
    std::vector<VoiceState> voices_;
    std::size_t rendered_ = 0;
    std::shared_ptr<AudioClip> clip_;
};

} // namespace engine
