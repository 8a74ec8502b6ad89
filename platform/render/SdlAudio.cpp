#include "platform/render/SdlAudio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {
namespace {

constexpr float kFadeSeconds = 0.005f;
constexpr float kMasterGain = 0.8f;

struct Slot {
    int voice = 0; // 0: free; -1: a tail fading out after a stop or restart
    AudioClipPtr clip;
    double position = 0; // in clip samples
    double step = 1;
    float gain = 0, volume = 1;
    bool loop = false, fading = false;
};

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend(SDL_AudioDeviceID device, int rate) : device_(device), rate_(rate) {}
    ~SdlAudioBackend() override { SDL_CloseAudioDevice(device_); }

    void Play(int voice, AudioClipPtr clip, double from, float volume, bool loop) override {
        Locked([&] {
            FadeOut(voice);
            Slot* s = Free();
            if (!s || !clip) return;
            *s = Slot{voice,
                      clip,
                      from * clip->sampleRate(),
                      static_cast<double>(clip->sampleRate()) / rate_,
                      0.0f,
                      volume,
                      loop,
                      false};
        });
    }
    void Stop(int voice) override {
        Locked([&] { FadeOut(voice); });
    }
    void SetVolume(int voice, float volume) override {
        Locked([&] {
            if (Slot* s = Find(voice)) s->volume = volume;
        });
    }
    void SetLoop(int voice, bool loop) override {
        Locked([&] {
            if (Slot* s = Find(voice)) s->loop = loop;
        });
    }
    void StopAll() override {
        Locked([&] {
            for (Slot& s : slots_)
                if (s.voice > 0) FadeOut(s.voice);
        });
    }

    static void Callback(void* user, Uint8* bytes, int length) {
        auto* self = static_cast<SdlAudioBackend*>(user);
        auto* out = reinterpret_cast<float*>(bytes);
        const int frames = length / static_cast<int>(2 * sizeof(float));
        std::fill(out, out + frames * 2, 0.0f);
        for (Slot& s : self->slots_)
            if (s.voice != 0) self->Mix(s, out, frames);
        for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * kMasterGain, -1.0f, 1.0f);
    }

private:
    template <class F> void Locked(F&& f) {
        SDL_LockAudioDevice(device_);
        f();
        SDL_UnlockAudioDevice(device_);
    }
    Slot* Find(int voice) {
        for (Slot& s : slots_)
            if (s.voice == voice) return &s;
        return nullptr;
    }
    Slot* Free() { return Find(0); }
    void FadeOut(int voice) {
        if (Slot* s = Find(voice)) s->voice = -1, s->fading = true;
    }

    void Mix(Slot& s, float* out, int frames) {
        const auto& samples = s.clip->samples();
        const auto count = static_cast<double>(samples.size());
        const float ramp = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
        for (int i = 0; i < frames; ++i) {
            const float target = s.fading ? 0.0f : s.volume;
            s.gain = s.gain < target ? std::min(target, s.gain + ramp) : std::max(target, s.gain - ramp);
            if (s.fading && s.gain <= 0.0f) break;
            const auto at = static_cast<std::size_t>(s.position);
            const float frac = static_cast<float>(s.position - static_cast<double>(at));
            const float a = samples[at];
            const float b = at + 1 < samples.size() ? samples[at + 1] : (s.loop ? samples[0] : 0.0f);
            const float v = (a + (b - a) * frac) * s.gain;
            out[2 * i] += v;
            out[2 * i + 1] += v;
            s.position += s.step;
            if (s.position >= count) {
                if (!s.loop) return Release(s);
                s.position = std::fmod(s.position, count);
            }
        }
        if (s.fading && s.gain <= 0.0f) Release(s);
    }
    static void Release(Slot& s) {
        s.voice = 0;
        s.clip.reset();
    }

    SDL_AudioDeviceID device_;
    int rate_;
    std::array<Slot, 64> slots_{};
};

SDL_AudioDeviceID openDevice = 0;
SdlAudioBackend* live = nullptr;

} // namespace

bool StartSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    // The callback needs the backend and the backend needs the device: the device opens paused
    // and silent, and learns its backend once that exists.
    want.userdata = &live;
    want.callback = [](void* user, Uint8* bytes, int length) {
        SdlAudioBackend* b = *static_cast<SdlAudioBackend**>(user);
        if (b)
            SdlAudioBackend::Callback(b, bytes, length);
        else
            SDL_memset(bytes, 0, static_cast<std::size_t>(length));
    };
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    auto backend = std::make_unique<SdlAudioBackend>(device, have.freq);
    SDL_LockAudioDevice(device);
    live = backend.get();
    SDL_UnlockAudioDevice(device);
    openDevice = device;
    Audio::SetBackend(std::move(backend));
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void StopSdlAudio() {
    if (!openDevice) return;
    SDL_PauseAudioDevice(openDevice, 1);
    live = nullptr;
    Audio::SetBackend(nullptr); // closes the device
    openDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace engine::render
