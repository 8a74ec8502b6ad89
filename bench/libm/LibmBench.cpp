// The game's own sinf, sincosf, powf and atan2f against the C library's, which this program still
// reaches past its own definitions (dlsym's next match): what replaying alike on every target costs
// a call. The arguments are those Bullet gives them: angles of a step's turn, damping factors.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <vector>

namespace {

template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::vector<float> Angles() {
    std::vector<float> a(1024);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i) * 0.0137f - 7.0f;
    return a;
}

using Unary = float (*)(float);
using Binary = float (*)(float, float);
using SinCos = void (*)(float, float*, float*);

void Sin(benchmark::State& state, Unary f) {
    const std::vector<float> a = Angles();
    for (auto _ : state)
        for (const float x : a) benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

void SinCosBoth(benchmark::State& state, SinCos f) {
    const std::vector<float> a = Angles();
    float s = 0, c = 0;
    for (auto _ : state)
        for (const float x : a) {
            f(x, &s, &c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

void Pow(benchmark::State& state, Binary f) {
    const std::vector<float> a = Angles();
    for (auto _ : state)
        for (const float x : a) benchmark::DoNotOptimize(f(0.5f + std::abs(x) * 0.07f, 0.02f));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

void Atan2(benchmark::State& state, Binary f) {
    const std::vector<float> a = Angles();
    for (auto _ : state)
        for (const float x : a) benchmark::DoNotOptimize(f(x, 1.5f - x));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}

BENCHMARK_CAPTURE(Sin, ours, &sinf);
BENCHMARK_CAPTURE(Sin, c_library, Next<Unary>("sinf"));
BENCHMARK_CAPTURE(SinCosBoth, ours, &sincosf);
BENCHMARK_CAPTURE(SinCosBoth, c_library, Next<SinCos>("sincosf"));
BENCHMARK_CAPTURE(Pow, ours, &powf);
BENCHMARK_CAPTURE(Pow, c_library, Next<Binary>("powf"));
BENCHMARK_CAPTURE(Atan2, ours, &atan2f);
BENCHMARK_CAPTURE(Atan2, c_library, Next<Binary>("atan2f"));

} // namespace
