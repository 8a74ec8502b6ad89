/*
 * Plays voices from a fixed set of slots, each stepping through its clip at its own pace and
 * adding into one stereo buffer. A slot's voice number is also its state, so stopping a voice
 * renumbers its slot as a tail, which Mix goes on playing until its gain reaches zero and MixSlot
 * frees it. Volume changes only set a target that the gain then moves towards frame by frame.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kMasterGain = 0.8f;
}

AudioMixer::Slot* AudioMixer::Find(int voice) {
    for (Slot& s : slots_)
        if (s.voice == voice) return &s;
    return nullptr;
}

void AudioMixer::FadeOut(int voice) {
    // Once renumbered, the tail can no longer be found by its voice, so later calls for that voice
    // reach its new sound. The check for a positive voice keeps callers from matching free slots
    // or tails.
    if (Slot* s = voice > 0 ? Find(voice) : nullptr) s->voice = -1, s->fading = true;
}

void AudioMixer::Play(int voice, AudioClipPtr clip, double fromSeconds, float volume, bool loop) {
    FadeOut(voice);
    // Zero finds a free slot. With none left the new sound is dropped, though the voice's old one
    // is already fading.
    Slot* s = Find(0);
    if (!s || !clip || clip->sampleCount() == 0 || voice <= 0) return;
    const double start = std::clamp(fromSeconds * clip->sampleRate(), 0.0, clip->sampleCount() - 1.0);
    *s = Slot{voice, std::move(clip), start, 0.0, 0.0f, volume, loop, false};
    // Clip samples per output frame: a 22050 Hz clip on a 44100 Hz output moves half a sample each
    // frame.
    s->step = static_cast<double>(s->clip->sampleRate()) / rate_;
}

void AudioMixer::Stop(int voice) {
    FadeOut(voice);
}

void AudioMixer::SetVolume(int voice, float volume) {
    if (Slot* s = voice > 0 ? Find(voice) : nullptr) s->volume = volume;
}

void AudioMixer::SetLoop(int voice, bool loop) {
    if (Slot* s = voice > 0 ? Find(voice) : nullptr) s->loop = loop;
}

void AudioMixer::StopAll() {
    for (Slot& s : slots_)
        if (s.voice > 0) s.voice = -1, s.fading = true;
}

int AudioMixer::sounding() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice != 0; }));
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Slot& s : slots_)
        if (s.voice != 0) MixSlot(s, out, frames);
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * kMasterGain, -1.0f, 1.0f);
}

void AudioMixer::MixSlot(Slot& s, float* out, int frames) {
    const auto& samples = s.clip->samples();
    const auto count = static_cast<double>(samples.size());
    // A clip still being made is played only as far as it is ready: at its edge the voice waits,
    // fading out and back in as it would for a stop and a start, instead of playing the silence
    // beyond or skipping ahead.
    const std::size_t ready = s.clip->ready();
    const bool growing = ready < samples.size();
    // Gain change per frame: at 44100 Hz, going from silence to full volume takes about 221
    // frames.
    const float ramp = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
    for (int i = 0; i < frames; ++i) {
        const auto at = static_cast<std::size_t>(s.position);
        // Blending needs the next sample too, so with 100 samples ready the voice waits once it
        // reaches sample 99. Its position stands still meanwhile, and it resumes from there.
        const bool waiting = growing && at + 1 >= ready;
        const float target = s.fading || waiting ? 0.0f : s.volume;
        s.gain = s.gain < target ? std::min(target, s.gain + ramp) : std::max(target, s.gain - ramp);
        if (s.fading && s.gain <= 0.0f) break;
        if (waiting) {
            const float v = (at < ready ? samples[at] : 0.0f) * s.gain;
            out[2 * i] += v;
            out[2 * i + 1] += v;
            continue;
        }
        const float frac = static_cast<float>(s.position - static_cast<double>(at));
        const float a = samples[at];
        // A loop's last sample blends into its first, so the seam is smooth; otherwise it blends
        // into silence.
        const float b = at + 1 < samples.size() ? samples[at + 1] : (s.loop ? samples[0] : 0.0f);
        const float v = (a + (b - a) * frac) * s.gain;
        out[2 * i] += v;
        out[2 * i + 1] += v;
        s.position += s.step;
        if (s.position < count) continue;
        if (!s.loop) {
            s.voice = 0;
            s.clip.reset();
            return;
        }
        // The overshoot is kept so the loop holds its pitch: in a clip of 100 samples, 100.5
        // becomes 0.5.
        s.position = std::fmod(s.position, count);
    }
    // Checked after the loop as well, for a fade that ends exactly on the last frame.
    if (s.fading && s.gain <= 0.0f) {
        s.voice = 0;
        s.clip.reset();
    }
}

} // namespace engine
