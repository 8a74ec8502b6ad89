// The cost of one flight's path (sampled once per flight) and of the curve line, redrawn every
// frame.
#include "economy/Bezier.h"
#include "foundation/BezierPath.h"
#include "platform/core/Scene.h"

#include <benchmark/benchmark.h>

using engine::Vector3;

static void BM_FlightPathOfFifteenPoints(benchmark::State& state) {
    const BezierPath bezier(15);
    Vector3 start{0, 0, 10}, slot{0, 2, 0};
    for (auto _ : state) {
        // The midpoint raised by 8: for the first flight (0, 1, 5) becomes (0, 9, 5).
        const Vector3 control = (start + slot) * 0.5f + Vector3{0, 8, 0};
        auto path = bezier.Bezier2Path(start, control, slot);
        benchmark::DoNotOptimize(path.data());
        // Moves the start a little so that no two neighbouring passes work on the same input.
        start.x += 0.001f;
    }
}
BENCHMARK(BM_FlightPathOfFifteenPoints);

static void BM_CurveLineFrame(benchmark::State& state) {
    engine::Scene scene;
    engine::Node* root = scene.CreateNode("Curve");
    root->AddComponent<engine::LineRenderer>();
    auto* bezier = root->AddComponent<Bezier>();
    for (int i = 0; i < 3; ++i) {
        engine::Node* point = scene.CreateNode("p" + std::to_string(i), root);
        // The points are (0, 0, 0), (2, 3, 0) and (4, 0, 0), a single arch.
        point->setPosition({static_cast<float>(i) * 2, static_cast<float>(i % 2) * 3, 0});
        bezier->controlPoints.emplace_back(point);
    }
    // One whole frame runs untimed first; the loop then times Update alone, without the rest of
    // the scene's frame.
    scene.RunFrame(1.0f / 60.0f);
    for (auto _ : state) bezier->Update();
}
BENCHMARK(BM_CurveLineFrame);
