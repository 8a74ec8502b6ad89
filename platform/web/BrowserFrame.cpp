#include "platform/web/BrowserFrame.h"

#include "platform/render/Renderer.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
// Resolves at the next animation frame with its time in milliseconds; negative when the tab was
// hidden on the way, so the caller does not count the time away.
// Module.scrapyardFrames counts the waits and the main thread's time spent in the game between
// them, for the benchmarks.
EM_ASYNC_JS(double, scrapyard_animation_frame, (), {
    const work = Module["scrapyardFrames"] || (Module["scrapyardFrames"] = {count: 0, busyMs: 0, resumed: 0});
    const start = performance.now();
    if (work.resumed) work.busyMs += start - work.resumed;
    work.count++;
    let wasHidden = false;
    while (document.hidden) {
        wasHidden = true;
        await new Promise(resolve => document.addEventListener("visibilitychange", resolve, {once: true}));
    }
    const time = await new Promise(resolve => requestAnimationFrame(resolve));
    work.resumed = performance.now();
    return wasHidden ? -time : time;
});

// Lets the browser run what is queued (input, timers, the compositor) and resumes at once, with
// no wait for an animation frame; a hidden tab waits until it is shown again.
EM_ASYNC_JS(void, scrapyard_yield, (), {
    while (document.hidden)
        await new Promise(resolve => document.addEventListener("visibilitychange", resolve, {once: true}));
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});

EM_JS(int, scrapyard_fast_mode, (), { return Module['scrapyardFast'] ? 1 : 0; });
// clang-format on

namespace engine::render::browser {
namespace {

// Fast mode's rhythm: the page gets its turn after each slice of frames, and a frame is drawn about
// four times a second. Waiting for an animation frame after every slice would leave the game idle
// while a software renderer draws.
constexpr double kSliceMs = 25.0;
constexpr double kDrawEveryMs = 250.0;

double lastFrameMs = -1.0;
double sliceStart = 0.0;
double lastDraw = 0.0;
bool drawnLast = true; // the first frame is drawn

} // namespace

bool fastMode() {
    static const bool fast = scrapyard_fast_mode() != 0;
    return fast;
}

double NextFrame(Renderer& renderer, double frameTime) {
    if (fastMode()) {
        const double now = emscripten_get_now();
        if (drawnLast) {
            drawnLast = false;
            renderer.setDrawing(false);
        } else if (now - sliceStart < kSliceMs) {
            return frameTime;
        } else if (now - lastDraw >= kDrawEveryMs) {
            lastDraw = now;
            drawnLast = true;
            renderer.setDrawing(true);
        }
        scrapyard_yield();
        sliceStart = emscripten_get_now();
        return frameTime;
    }
    const double now = scrapyard_animation_frame();
    if (now < 0.0 || lastFrameMs < 0.0) {
        lastFrameMs = now < 0.0 ? -now : now;
        return frameTime;
    }
    const double dt = (now - lastFrameMs) / 1000.0;
    lastFrameMs = now;
    // A stall (a long garbage collection, a busy tab) must not throw the game forward.
    return std::clamp(dt, 0.0, 0.25);
}

} // namespace engine::render::browser
