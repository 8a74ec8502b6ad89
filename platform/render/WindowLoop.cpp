/*
 * Opens a window and steps a scene in it frame by frame until something ends the run, then reports
 * what the run took. Each turn polls events, settles the time step, runs the scene and swaps, and
 * the wait that follows measures the step for the next turn. In a replay the steps come from the
 * recorded times, and the wait only sets how long a frame stays up. Screen size normally flows
 * from the window to Screen; with keepScreen it flows the other way.
 */
#include "platform/render/WindowLoop.h"
#include "platform/core/Application.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlInput.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserFrame.h"
#include "platform/web/BrowserScreen.h"
#endif

namespace engine::render {

namespace {

// Spaces frames by the time since the last wait ended, so work done in between counts: at 60 fps,
// 5 ms of work leaves about 11.7 ms to wait, while 20 ms of work leaves none. A period of 0 only
// measures.
class Pacer {
public:
    explicit Pacer(double fps) : period_(fps > 0.0 ? 1.0 / fps : 0.0), last_(Now()) {}
    static double Now() {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    // Waits out the rest of the frame's period, then returns the time since the last frame.
    double Wait() { return WaitFor(period_); }
    double WaitFor(double period) {
        if (period > 0.0) {
            const double until = last_ + period;
            // Sleep coarsely, then spin the last stretch: SDL_Delay wakes late by a millisecond or so.
            while (until - Now() > 0.002) SDL_Delay(1);
            while (Now() < until) {
            }
        }
        const double now = Now();
        const double dt = now - last_;
        // Counting restarts from the real time, not from the planned end, so a late frame does not
        // shorten the ones after it.
        last_ = now;
        return dt;
    }

private:
    double period_;
    double last_;
};

void UpdateScreen(const GlWindow& window, const WindowOptions& options) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    if (!options.keepScreen) Screen::SetSize(w, h);
    int points = 0;
    SDL_GetWindowSize(window.window(), &points, nullptr);
    float ddpi = 0;
    // The display's figure is scaled by pixels per window point: 1080 pixels across 540 points
    // turn 110 into 220.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * (points > 0 ? static_cast<float>(w) / static_cast<float>(points) : 1.0f));
#ifdef __EMSCRIPTEN__
    web::FollowSafeArea();
#endif
}

// A replay's window takes the shape of the recorded screen, fitted into the window's usual size,
// so what was drawn on a phone is seen in its own proportions instead of stretched.
void FollowRecordedScreen(const GlWindow& window, const WindowOptions& options, int& shownW, int& shownH) {
    const int w = Screen::width(), h = Screen::height();
    if (!options.keepScreen || w <= 0 || h <= 0 || (w == shownW && h == shownH)) return;
    shownW = w;
    shownH = h;
    // A recorded 1170x2532 in a 540x960 window takes the smaller ratio, 960/2532, and gives
    // 444x960. The 1.0 keeps a smaller screen from being enlarged.
    const double fit =
        std::min({1.0, static_cast<double>(options.width) / w, static_cast<double>(options.height) / h});
    SDL_SetWindowSize(window.window(), std::max(1, static_cast<int>(std::lround(w * fit))),
                      std::max(1, static_cast<int>(std::lround(h * fit))));
}

// Returns false when the window was asked to close.
bool PollEvents(const GlWindow& window, const WindowOptions& options) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A replay drops input here, yet closing and resizing below still work.
        if (!options.frameTimes) HandleInputEvent(e);
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateScreen(window, options);
    }
    return open;
}

} // namespace

LoopStats RunWindowed(Scene& scene, const WindowOptions& options) {
    LoopStats stats;
    std::string error;
    auto window = GlWindow::Open(
        {options.title, options.width, options.height, options.samples, options.vsync, options.hidden},
        &error);
    if (!window) {
        Log::Error("window: " + error);
        return stats;
    }
    Application::SetWindowed(true);
    Application::ClearQuit();
    if (options.showMarkers) DebugDraw::setVisible(true);
    UpdateScreen(*window, options);
    Renderer& renderer = scene.System<Renderer>();

    const double start = Pacer::Now();
    // Both counters may already be past zero, so the stats are differences from these.
    const std::int64_t physicsAtStart = Time::physicsStepCount();
    const double simulatedAtStart = Time::unscaledTimeAsDouble();
    int shownW = 0, shownH = 0;
    FollowRecordedScreen(*window, options, shownW, shownH);
    Pacer pacer(options.fps);
    // Nothing has been measured before the first frame, so it gets the nominal step.
    double dt = options.fps > 0.0 ? 1.0 / options.fps : 1.0 / 60.0;
    for (;;) {
        const bool open = PollEvents(*window, options);
        if (float recorded = 0.0f; options.frameTimes) {
            if (!options.frameTimes->Next(recorded)) break;
            dt = recorded;
        }
        scene.RunFrame(static_cast<float>(dt));
        FollowRecordedScreen(*window, options, shownW, shownH);
        ++stats.frames;
        // Decided after the frame has run, so even a limit of 0 frames runs one. The 1e-6 keeps
        // rounding in the summed time from costing an extra frame.
        const bool last = !open || Application::quitRequested() ||
                          (options.frameTimes && options.frameTimes->remaining() == 0) ||
                          (options.frames >= 0 && stats.frames >= options.frames) ||
                          (options.seconds >= 0.0 &&
                           Time::unscaledTimeAsDouble() - simulatedAtStart + 1e-6 >= options.seconds);
        // Saved before the swap, after which GL no longer promises what the back buffer holds.
        if (last && !options.screenshot.empty() && !renderer.SavePng(options.screenshot))
            Log::Error("window: could not write the screenshot " + options.screenshot.string());
        window->Swap();
        if (last) break;
#ifdef __EMSCRIPTEN__
        dt = browser::NextFrame(renderer, 1.0 / (options.fps > 0.0 ? options.fps : 60.0));
#else
        // A replay shows each recorded frame for its own time, shortened by the speed.
        if (options.frameTimes) {
            // This frame stays up for the next one's step: 0.04 s at speed 2 waits 0.02 s.
            float next = 0.0f;
            if (options.frameTimes->Peek(next))
                pacer.WaitFor(next / (options.replaySpeed > 0.0 ? options.replaySpeed : 1.0));
            continue;
        }
        // A stall (a breakpoint, a dragged window) must not throw the game forward.
        dt = std::clamp(pacer.Wait(), 0.0, 0.25);
#endif
    }
    stats.physicsSteps = Time::physicsStepCount() - physicsAtStart;
    stats.simulatedSeconds = Time::unscaledTimeAsDouble() - simulatedAtStart;
    stats.wallSeconds = Pacer::Now() - start;
    // Done while the window still exists, as GL objects need their context to be deleted.
    renderer.ReleaseGpu();
    Application::SetWindowed(false);
    return stats;
}

} // namespace engine::render
