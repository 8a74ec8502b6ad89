#pragma once
// The windowed run: a portrait window, the scene's frames at the display's pace, drawing by the
// Renderer system, and a screenshot of the last frame when asked for.
#include "platform/core/HeadlessLoop.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class FrameTimes;
class Scene;

namespace render {

struct WindowOptions {
    std::string title = "Scrapyard";
    int width = 540; // window size in screen points; high-DPI screens draw more pixels
    int height = 960;
    double seconds = -1.0;            // stop after this much game time (-1: no limit)
    std::int64_t frames = -1;         // stop after this many frames (-1: no limit)
    std::filesystem::path screenshot; // the last frame goes here as a PNG when set
    double fps = 60.0;                // frame cap; 0 leaves the pace to vsync alone
    bool vsync = true;
    int samples = 0;          // of the window itself; see Renderer::antialiasing
    bool hidden = false;      // no window on screen (offscreen captures)
    bool showMarkers = false; // debug lines and spheres from the start
    // A replay: each frame takes the next of these times (the run ends when they run out), shown
    // at `replaySpeed` times real speed, and the window's own input is not fed to the game.
    FrameTimes* frameTimes = nullptr;
    double replaySpeed = 1.0;
    // The screen size the game sees is left as it is, whatever the window's (a replay sets the
    // recorded one); otherwise it is the window's drawable size.
    bool keepScreen = false;
};

// Runs until the window closes, Application::Quit() is called or a limit is reached. Returns
// empty stats (frames 0) when no window can be opened; the reason is logged as an error.
LoopStats RunWindowed(Scene& scene, const WindowOptions& options);

} // namespace render
} // namespace engine
