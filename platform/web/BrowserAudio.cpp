#include "platform/web/BrowserAudio.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

// clang-format off
// Module.scrapyardAudio: the page calls start() at the first touch or key (browsers keep a page
// silent until then); it makes the audio context and loads the worklet (audio.js). The queue's
// depth is worked out from what was sent and what the worklet last said it had played, moved on
// by the audio clock since.
EM_JS(int, scrapyard_audio_open, (int rate), {
    if (!globalThis.isSecureContext || typeof AudioWorkletNode !== "function") return 0;
    const audio = Module["scrapyardAudio"] = {
        context: null, node: null, ready: false, failed: false, sent: 0, played: 0, playedAt: 0,
        start() {
            if (audio.context || audio.failed) return;
            try {
                audio.context = new AudioContext({sampleRate: rate, latencyHint: "interactive"});
            } catch (e) {
                audio.failed = true;
                console.warn("sound: no audio context: " + e.message);
                return;
            }
            audio.context.audioWorklet.addModule("audio.js").then(() => {
                audio.node = new AudioWorkletNode(audio.context, "scrapyard-output",
                                                  {numberOfInputs: 0, outputChannelCount: [2]});
                audio.node.port.onmessage = (e) => {
                    audio.played = e.data[0];
                    audio.playedAt = e.data[1];
                };
                audio.node.connect(audio.context.destination);
                audio.ready = true;
            }).catch((e) => {
                audio.failed = true;
                console.warn("sound: the audio worklet did not load: " + e.message);
            });
        },
    };
    return 1;
});

// Frames the queue lacks to be `lead` deep; -1 while nothing plays yet (before the first input),
// 0 while the context is suspended (a held game).
EM_JS(int, scrapyard_audio_wanted, (int rate, int lead), {
    const audio = Module["scrapyardAudio"];
    if (!audio || !audio.ready) return audio && audio.failed ? 0 : -1;
    if (audio.context.state !== "running") return 0;
    const playing = Math.min(audio.sent, audio.played + Math.max(0, audio.context.currentTime - audio.playedAt) * rate);
    return Math.max(0, Math.round(lead - (audio.sent - playing)));
});

EM_JS(void, scrapyard_audio_send, (const float* samples, int frames), {
    const audio = Module["scrapyardAudio"];
    const chunk = HEAPF32.slice(samples >> 2, (samples >> 2) + frames * 2);
    audio.node.port.postMessage(chunk, [chunk.buffer]);
    audio.sent += frames;
});

EM_JS(void, scrapyard_audio_close, (), {
    const audio = Module["scrapyardAudio"];
    if (audio && audio.context) audio.context.close();
    delete Module["scrapyardAudio"];
});
// clang-format on

namespace engine::web {
namespace {

constexpr int kRate = 44100;
constexpr int kLeadFrames = kRate / 10;

// The main thread both changes the voices and mixes: no lock.
class WorkletAudio : public AudioBackend {
public:
    WorkletAudio() : mixer_(kRate) {}
    void Play(int voice, AudioClipPtr clip, double from, float volume, bool loop) override {
        mixer_.Play(voice, std::move(clip), from, volume, loop);
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    void SetVolume(int voice, float volume) override { mixer_.SetVolume(voice, volume); }
    void SetLoop(int voice, bool loop) override { mixer_.SetLoop(voice, loop); }
    void StopAll() override { mixer_.StopAll(); }

    void Pump() {
        const double now = emscripten_get_now();
        const double elapsed = lastPump_ < 0.0 ? 0.0 : (now - lastPump_) / 1000.0;
        lastPump_ = now;
        int frames = scrapyard_audio_wanted(kRate, kLeadFrames);
        // Before the first input the sound runs on unheard, so what started then is not all
        // heard at once when it begins.
        const bool unheard = frames < 0;
        if (unheard) frames = static_cast<int>(std::min(elapsed, 0.25) * kRate);
        frames = std::min(frames, kLeadFrames);
        if (frames <= 0) return;
        buffer_.resize(static_cast<std::size_t>(frames) * 2);
        mixer_.Mix(buffer_.data(), frames);
        if (!unheard) scrapyard_audio_send(buffer_.data(), frames);
    }

private:
    AudioMixer mixer_;
    std::vector<float> buffer_;
    double lastPump_ = -1.0;
};

WorkletAudio* live = nullptr;

} // namespace

bool StartWorkletAudio() {
    if (live) return true;
    if (!scrapyard_audio_open(kRate)) return false;
    auto backend = std::make_unique<WorkletAudio>();
    live = backend.get();
    Audio::SetBackend(std::move(backend));
    Log::Info("sound: through an audio worklet");
    return true;
}

void StopWorkletAudio() {
    if (!live) return;
    live = nullptr;
    Audio::SetBackend(nullptr);
    scrapyard_audio_close();
}

void PumpAudio() {
    if (live) live->Pump();
}

} // namespace engine::web
