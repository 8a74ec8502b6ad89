#include "platform/render/SdlAudio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <string>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserAudio.h"
#include "platform/web/BrowserFrame.h"
#endif

namespace engine::render {
namespace {

class SdlAudioBackend;
SdlAudioBackend* live = nullptr; // the backend the audio thread mixes, read under the device lock

// The mixer behind the device's lock: the main thread changes voices, the audio thread mixes.
class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend(SDL_AudioDeviceID device, int rate) : device_(device), mixer_(rate) {}
    ~SdlAudioBackend() override {
        Locked([&] {
            if (live == this) live = nullptr;
        });
        SDL_CloseAudioDevice(device_);
    }

    void Play(int voice, AudioClipPtr clip, double from, float volume, bool loop) override {
        Locked([&] { mixer_.Play(voice, std::move(clip), from, volume, loop); });
    }
    void Stop(int voice) override {
        Locked([&] { mixer_.Stop(voice); });
    }
    void SetVolume(int voice, float volume) override {
        Locked([&] { mixer_.SetVolume(voice, volume); });
    }
    void SetLoop(int voice, bool loop) override {
        Locked([&] { mixer_.SetLoop(voice, loop); });
    }
    void StopAll() override {
        Locked([&] { mixer_.StopAll(); });
    }
    void Fill(Uint8* bytes, int length) {
        mixer_.Mix(reinterpret_cast<float*>(bytes), length / static_cast<int>(2 * sizeof(float)));
    }

private:
    template <class F> void Locked(F&& f) {
        SDL_LockAudioDevice(device_);
        f();
        SDL_UnlockAudioDevice(device_);
    }
    SDL_AudioDeviceID device_;
    AudioMixer mixer_;
};

SDL_AudioDeviceID openDevice = 0;

void Callback(void*, Uint8* bytes, int length) {
    if (live)
        live->Fill(bytes, length);
    else
        SDL_memset(bytes, 0, static_cast<std::size_t>(length));
}

} // namespace

bool StartSdlAudio() {
    if (openDevice) return true;
#ifdef __EMSCRIPTEN__
    // The page's fast mode plays many simulated seconds a wall second, nothing worth hearing: it is
    // silent like the desktop's --headless, and mixes nothing.
    if (browser::fastMode()) {
        Log::Info("sound: off in the fast mode");
        return false;
    }
    // SDL's WebAudio output mixes in a ScriptProcessorNode on the page's own thread, where every
    // slow frame is heard: it is kept for pages that have no audio worklet.
    if (web::StartWorkletAudio()) return true;
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    // The device opens paused and silent, and learns its backend once that exists.
    want.callback = &Callback;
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
#ifdef __EMSCRIPTEN__
    web::StopWorkletAudio();
#endif
    if (!openDevice) return;
    SDL_PauseAudioDevice(openDevice, 1);
    Audio::SetBackend(nullptr); // closes the device
    openDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace engine::render
