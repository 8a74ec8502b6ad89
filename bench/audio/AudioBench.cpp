// The sound card's callback: one 512-frame buffer with many voices playing.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Synth.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace engine;

namespace {

void BM_MixBuffer(benchmark::State& state) {
    AudioMixer mixer(48000); // not the clips' 44.1 kHz: every voice is resampled
    const AudioClipPtr clips[] = {Synth::EngineHum(), Synth::Pickup(), Synth::Recycle(), Synth::Coin()};
    for (int v = 0; v < state.range(0); ++v) mixer.Play(v + 1, clips[v % 4], 0.0, 0.5f, true);
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBuffer)->Arg(4)->Arg(32);

void BM_SynthesisePickup(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Synth::Pickup());
}
BENCHMARK(BM_SynthesisePickup);

} // namespace
