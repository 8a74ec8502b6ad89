// Per-frame cost of running tweens: ours through a real scene frame, and tweeny's on the same
// float work as a peer. Every tween loops for ever, so each measured frame has them all running.
#include "platform/core/Core.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

namespace {

// Compares the cost per frame of many running tweens. The engine's tweens are created once and
// then advanced by running scene frames, while the tweeny version steps its tweens by hand in a
// plain loop, so it carries no scene work. The float benchmarks use the same counts and a
// quadratic ease-out from 0 to 1 over one second; paths are measured for the engine alone.
constexpr float kFrame = 1.0f / 60.0f;

void BM_TweenFloats(benchmark::State& state) {
    engine::Scene scene;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        // The tween's getter and setter keep this address, so the vector must not grow or shrink
        // while frames run.
        float* v = &values[i];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)
            ->SetEase(engine::Ease::OutQuad)
            ->SetLoops(-1);
    }
    scene.RunFrame(kFrame); // every tween begins
    for (auto _ : state) {
        scene.RunFrame(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFloats)->Arg(100)->Arg(10000)->Arg(50000);

void BM_TweenyFloats(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    using FloatTween = tweeny::tween<float>;
    std::vector<FloatTween> tweens;
    tweens.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
    // Truncated from 16.67 to 16 whole milliseconds, because an integer step means time to tweeny
    // while a float step means a share of the progress. A 1000 ms tween thus restarts after 63
    // steps.
    const auto frameMs = static_cast<std::int32_t>(kFrame * 1000.0f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            FloatTween& t = tweens[i];
            values[i] = t.step(frameMs);
            if (t.progress() >= 1.0f) t.seek(0); // loop, as ours do
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenyFloats)->Arg(100)->Arg(10000)->Arg(50000);

std::vector<engine::Vector3> FifteenPoints() {
    std::vector<engine::Vector3> points;
    for (int k = 1; k <= 15; ++k) {
        const float t = static_cast<float>(k) / 15.0f;
        // An arc with its height at 8t(1 - t): k = 5 gives about (0.44, 1.78, 1) and k = 15 ends
        // at (4, 0, 3). Counting from 1 leaves out the origin.
        points.push_back({4 * t * t, 4 * t * (1 - t) * 2, t * 3});
    }
    return points;
}

void BM_TweenPaths(benchmark::State& state) {
    engine::Scene scene;
    const std::vector<engine::Vector3> points = FifteenPoints();
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* node = scene.CreateNode("car");
        engine::Tweens::Path(*node, points, 1.0f)->SetLoops(-1);
    }
    // Untimed, so first-frame work on the new paths is not measured.
    scene.RunFrame(kFrame);
    for (auto _ : state) scene.RunFrame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenPaths)->Arg(1000);

} // namespace
