#include "platform/web/BrowserFrame.h"

#include "platform/core/FrameCosts.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/web/BrowserAudio.h"
#include "platform/web/BrowserScreen.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
// Resolves at the next animation frame with its time in milliseconds; negative when the page held
// the game on the way (a hidden tab, a phone turned sideways, a lost screen: Module.scrapyardHeld
// and scrapyardWhenFree, or the tab's visibility alone where the page has neither), so the caller
// does not count the time away.
// Module.scrapyardFrames counts the waits and the main thread's time spent in the game between
// them, for the benchmarks, and says whether the game is waiting held (`held`), for the tests.
EM_ASYNC_JS(double, scrapyard_animation_frame, (), {
    const work = Module["scrapyardFrames"] || (Module["scrapyardFrames"] = {count: 0, busyMs: 0, resumed: 0});
    const start = performance.now();
    if (work.resumed) work.busyMs += start - work.resumed;
    work.count++;
    const held = Module["scrapyardHeld"] || (() => document.hidden);
    const free = Module["scrapyardWhenFree"] ||
        (() => new Promise(resolve => document.addEventListener("visibilitychange", resolve, {once: true})));
    let wasHeld = false;
    while (held()) {
        wasHeld = work.held = true;
        await free();
    }
    work.held = false;
    const time = await new Promise(resolve => requestAnimationFrame(resolve));
    work.resumed = performance.now();
    return wasHeld ? -time : time;
});

// Lets the browser run what is queued (input, timers, the compositor) and resumes at once, with
// no wait for an animation frame; a held game waits until it is free again.
EM_ASYNC_JS(void, scrapyard_yield, (), {
    const held = Module["scrapyardHeld"] || (() => document.hidden);
    const free = Module["scrapyardWhenFree"] ||
        (() => new Promise(resolve => document.addEventListener("visibilitychange", resolve, {once: true})));
    while (held()) await free();
    const channel = Module["scrapyardYieldChannel"] || (Module["scrapyardYieldChannel"] = new MessageChannel());
    await new Promise(resolve => {
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
});

EM_JS(int, scrapyard_fast_mode, (), { return Module['scrapyardFast'] ? 1 : 0; });

// The page sets Module.scrapyardContextRestored when the browser gives back a lost WebGL context.
// Every GL object the game had went with the old one: the names it kept are forgotten here, so
// that releasing them deletes nothing and new ones are made afresh.
EM_JS(int, scrapyard_take_context_restored, (), {
    if (!Module["scrapyardContextRestored"]) return 0;
    Module["scrapyardContextRestored"] = false;
    for (const table of [GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures, GL.shaders,
                         GL.vaos, GL.queries, GL.samplers, GL.transformFeedbacks, GL.syncs])
        if (table) table.fill(null);
    return 1;
});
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

namespace {

// After each wait: a context that came back is filled again on the next frame drawn, the sound is
// topped up, and twice a second the safe area is read again (it can change with no resize, when
// a phone shows or hides its bars).
void AfterWait(Renderer& renderer) {
    if (scrapyard_take_context_restored()) {
        renderer.ReleaseGpu();
        UiRenderer::ForgetGpu();
    }
    web::PumpAudio();
    static double lastInsets = 0.0;
    if (const double now = emscripten_get_now(); now - lastInsets > 500.0) {
        lastInsets = now;
        web::FollowSafeArea();
    }
}

} // namespace

double NextFrame(Renderer& renderer, double frameTime) {
    if (fastMode()) {
        // The frame just run ended with a clock read, moments ago.
        const double now = LastThreadCpuSeconds() * 1000.0;
        if (drawnLast) {
            drawnLast = false;
            renderer.setDrawing(false);
        } else if (now - sliceStart < kSliceMs) {
            // The next frame starts at once: the reading stands for its start too.
            HandThreadCpuSeconds(now / 1000.0);
            return frameTime;
        } else if (now - lastDraw >= kDrawEveryMs) {
            lastDraw = now;
            drawnLast = true;
            renderer.setDrawing(true);
        }
        scrapyard_yield();
        AfterWait(renderer);
        sliceStart = emscripten_get_now();
        HandThreadCpuSeconds(sliceStart / 1000.0);
        return frameTime;
    }
    const double now = scrapyard_animation_frame();
    AfterWait(renderer);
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
