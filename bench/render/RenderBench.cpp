// Frame time of drawing a level's worth of objects at the phone's portrait size on whatever GL
// the machine has (Mesa's software rasteriser under SDL's offscreen driver on CI), with and
// without multisampling, with small meshes merged into few draws and drawn one mesh at a time.
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Graphics.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace engine;

namespace {

// Measures drawing one fixed scene, the yard, through a hidden window's GL context. Shared builds
// window, scene and yard on first use, and both benchmarks then draw that same scene, so renderer
// settings and car deformation outlast a single run. BM_DrawYard switches the renderer's static
// options and reports CPU time and draw counts; BM_DrawYardWhileCrushing changes the cars before
// each frame. Process time covers user and system time of all threads, thread time just the
// caller's.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// What the game reports as drawMs: the main thread's own CPU time.
double ThreadCpuSeconds() {
    timespec t{};
    // This clock stands still while the thread sleeps or waits, so blocking on other threads adds
    // nothing.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// With shapes centred on their own origin, the body spans heights 0.3 to 1.0 and the cabin 1.0 to
// 1.6, so they meet without a gap. Wheels of radius 0.38 at height 0.38 just touch the ground.
std::shared_ptr<Mesh> Car(Color paint) {
    MeshBuilder b;
    b.Add(Shapes::BevelBox({1.8f, 0.7f, 3.8f}, 0.12f, paint), {.position = {0, 0.65f, 0}});
    b.Add(Shapes::TaperedBox({1.6f, 0.6f, 1.9f}, {1.3f, 1.3f}, -0.1f, paint), {.position = {0, 1.3f, -0.3f}});
    for (float z : {1.2f, -1.2f})
        for (float x : {-0.86f, 0.86f})
            b.Add(Shapes::Cylinder(0.38f, 0.3f, 10, Color::Hex(0x2E3440)),
                  {.position = {x, 0.38f, z}, .rotation = Quaternion::Euler(0, 0, 90)});
    return b.BuildShared("car");
}

std::shared_ptr<Mesh> Building() {
    MeshBuilder b;
    b.Add(Shapes::BevelBox({5, 3.2f, 5}, 0.2f, Color::Hex(0x2F6F73)), {.position = {0, 1.6f, 0}});
    b.Add(Shapes::TaperedBox({4.2f, 1.2f, 4.2f}, {2.6f, 2.6f}), {.position = {0, 3.8f, 0}});
    b.Add(Shapes::Cylinder(0.5f, 2.2f, 10, Color::Hex(0xF28C28)), {.position = {1.4f, 5.2f, 1.2f}});
    return b.BuildShared("building");
}

// The mesh is shared between nodes through the pointer, while Material::Create is called for each
// one. The scene made the node, so the returned pointer is for use, not for deleting.
Node* Solid(Scene& scene, std::shared_ptr<Mesh> mesh, Vector3 at, float yaw, Color color = Color::white()) {
    Node* n = scene.CreateNode("solid");
    n->setPosition(at);
    n->setEulerAngles({0, yaw, 0});
    n->AddComponent<MeshFilter>(std::move(mesh));
    n->AddComponent<MeshRenderer>(Material::Create(ShaderKind::Lit, color));
    return n;
}

// 40 cars, 400 fragments, 24 buildings and 80 fence posts round a ground, seen by the game's
// camera from behind and above the middle of the yard.
struct Yard {
    explicit Yard(Scene& scene) {
        // A fixed seed gives the same layout on each run, which keeps timings comparable. Adding
        // or reordering Random calls below moves the objects.
        Random::InitState(7);
        Solid(scene, std::make_shared<Mesh>(Shapes::Plane({80, 120}, Color::Hex(0xE8D8B0))), {0, 0, 20}, 0);
        const Color paints[] = {Color::Hex(0xD64545), Color::Hex(0x3F9D5A), Color::Hex(0x3C7DD9)};
        std::shared_ptr<Mesh> cars[3];
        // Only three car meshes are built; the 40 cars take them in turn by i % 3.
        for (int k = 0; k < 3; ++k) cars[k] = Car(paints[k]);
        for (int i = 0; i < 40; ++i) {
            Node* car =
                Solid(scene, cars[i % 3], {Random::Range(-15.0f, 15.0f), 0, Random::Range(-5.0f, 40.0f)},
                      Random::Range(0.0f, 360.0f));
            melts.push_back(car->AddComponent<MeltDeformer>());
            melts.back()->TakeUpMesh(true);
        }
        const auto piece = std::make_shared<Mesh>(Shapes::BevelBox({0.9f, 0.5f, 0.8f}, 0.08f));
        for (int i = 0; i < 400; ++i)
            Solid(scene, piece, {Random::Range(-15.0f, 15.0f), 0.25f, Random::Range(-5.0f, 40.0f)},
                  Random::Range(0.0f, 360.0f), paints[i % 3].Shade(0.85f));
        const auto building = Building();
        // Odd and even buildings stand on opposite sides and z grows with each one, so the rows
        // are staggered: i = 0 gives (-22, -8), i = 1 gives (22, -4).
        for (int i = 0; i < 24; ++i)
            Solid(scene, building, {i % 2 ? 22.0f : -22.0f, 0, -8.0f + 4.0f * static_cast<float>(i)}, 0);
        const auto post = std::make_shared<Mesh>(Shapes::Box({0.25f, 1.2f, 0.25f}, Color::Hex(0xF4F4F4)));
        // Here i / 2 is an integer division, so posts come in facing pairs: 0 and 1 both stand at
        // z = -8, 78 and 79 at 38.8.
        for (int i = 0; i < 80; ++i)
            Solid(scene, post, {i % 2 ? 18.0f : -18.0f, 0.6f, -8.0f + 1.2f * static_cast<float>(i / 2)}, 0);
        Node* cam = scene.CreateNode("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 14, 2});
        cam->setEulerAngles({50, 0, 0});
        cam->AddComponent<Camera>();
    }
    // Not owned: the components belong to nodes of the scene, so these pointers must not be used
    // after it is gone.
    std::vector<MeltDeformer*> melts;
};

// Member order matters: destruction runs backwards, so the yard and the scene go before the window
// they draw with. The renderer is a plain pointer to a system of the scene.
struct Setup {
    std::unique_ptr<render::GlWindow> window;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Yard> yard;
    render::Renderer* renderer = nullptr;
    std::string error;
};

Setup& Shared() {
    // Runs once, on the first call. A failed open is kept as well: later calls get the same null
    // window and error text, with no scene, yard or renderer.
    static Setup s = [] {
        Setup out;
        // The final 0 leaves a driver already set in the environment in place.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        out.window = render::GlWindow::Open(
            {.title = "bench", .width = 540, .height = 960, .vsync = false, .hidden = true}, &out.error);
        if (!out.window) return out;
        int w = 0, h = 0;
        // The size is read back because the drawable area may differ from the 540 by 960 asked
        // for.
        out.window->DrawableSize(w, h);
        Screen::SetSize(w, h);
        out.scene = std::make_unique<Scene>();
        out.yard = std::make_unique<Yard>(*out.scene);
        out.renderer = &out.scene->System<render::Renderer>();
        return out;
    }();
    return s;
}

void BM_DrawYard(benchmark::State& state) {
    Setup& s = Shared();
    // Must come before any use of the scene, which is null when the window did not open.
    if (!s.window) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    // range(0): 1 draws multisampled, 0 not; range(1): 1 merges small meshes, 0 not.
    render::Renderer::antialiasing = state.range(0) ? render::Antialiasing::On : render::Antialiasing::Off;
    render::Renderer::mergeSmallMeshes = state.range(1) != 0;
    // One untimed frame after switching the options, so work done just once for the new settings
    // stays out of the figures.
    s.scene->RunFrame(1.0f / 60.0f);
    const double cpuBefore = ProcessCpuSeconds();
    double mainThread = 0.0;
    for (auto _ : state) {
        const double from = ThreadCpuSeconds();
        s.scene->RunFrame(1.0f / 60.0f);
        // Read before glFinish, so the main thread's figure leaves out that call, while the
        // iteration's time includes it.
        mainThread += ThreadCpuSeconds() - from;
        // Blocks until GL has finished the frame; without it, drawing could still be running when
        // the iteration ends.
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    // The rasteriser's own threads included: steadier than the wall time on a busy machine.
    state.counters["cpu ms all threads"] = (ProcessCpuSeconds() - cpuBefore) * 1e3 / frames;
    state.counters["cpu ms main thread"] = mainThread * 1e3 / frames;
    // These options are static and would carry over; the crushing benchmark sets neither and so
    // runs with the values given here.
    render::Renderer::antialiasing = render::Antialiasing::Auto;
    render::Renderer::mergeSmallMeshes = true;
    state.counters["draws"] = s.renderer->lastFrame().meshDraws;
    state.counters["shadows"] = s.renderer->lastFrame().shadows;
    state.counters["samples"] = s.renderer->samples();
    state.SetLabel(s.window->rendererName());
}
BENCHMARK(BM_DrawYard)
    ->ArgNames({"msaa", "merge"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same yard while every car is being crushed: 40 meshes rewritten and re-sent each frame.
void BM_DrawYardWhileCrushing(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.window) {
        state.SkipWithError(("no GL context: " + s.error).c_str());
        return;
    }
    float amount = 0.0f;
    for (auto _ : state) {
        // Climbs by 2.5 to 100, then drops to 0, a cycle of 41 frames. The amount differs from the
        // previous frame's each time, so no frame repeats the one before.
        amount = amount >= 100.0f ? 0.0f : amount + 2.5f;
        for (MeltDeformer* m : s.yard->melts) m->setAmount(amount);
        s.scene->RunFrame(1.0f / 60.0f);
        glFinish();
    }
}
BENCHMARK(BM_DrawYardWhileCrushing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
