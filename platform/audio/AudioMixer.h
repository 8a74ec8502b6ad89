#pragma once
// Mixes playing voices into stereo float frames for a sound card. Every start, stop, restart and
// volume change is a short ramp rather than a step, so nothing clicks; a restarted voice's old
// sound fades out beside the new one. A clip still being made plays as far as it is ready and
// waits there for the rest. Not thread-safe by itself: the SDL backend calls it under
// the audio device's lock.
#include "platform/audio/AudioClip.h"

#include <array>

namespace engine {

class AudioMixer {
public:
    static constexpr int kSlots = 64;
    static constexpr float kFadeSeconds = 0.005f;

    explicit AudioMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 44100) {}

    void Play(int voice, AudioClipPtr clip, double fromSeconds, float volume, bool loop);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    void SetLoop(int voice, bool loop);
    void StopAll();
    // Adds nothing for silence: writes `frames` interleaved left/right pairs.
    void Mix(float* out, int frames);
    // Voices still sounding, fading tails included.
    int sounding() const;
    int outputRate() const { return rate_; }

private:
    struct Slot {
        int voice = 0; // 0: free; -1: a tail fading out after a stop or restart
        AudioClipPtr clip;
        double position = 0; // in clip samples
        double step = 1;
        float gain = 0, volume = 1;
        bool loop = false, fading = false;
    };
    Slot* Find(int voice);
    void FadeOut(int voice);
    void MixSlot(Slot& s, float* out, int frames);

    int rate_;
    std::array<Slot, kSlots> slots_{};
};

} // namespace engine
