#pragma once
// The SDL window and its OpenGL context: 3.3 core where the desktop has it, ES 3.0 otherwise,
// multisampled when asked and the driver allows. Tests open one with SDL's offscreen driver.
#include <SDL2/SDL.h>
#include <memory>
#include <string>

namespace engine::render {

struct GlWindowOptions {
    std::string title = "Scrapyard";
    int width = 540;
    int height = 960;
    int samples = 0; // multisampling of the window itself; the renderer multisamples on its own
    bool vsync = true;
    bool hidden = false;
};

class GlWindow {
public:
    // nullptr when no window or context can be made; `error` then says why.
    static std::unique_ptr<GlWindow> Open(const GlWindowOptions& options, std::string* error = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    bool gles() const { return gles_; }
    int samples() const { return samples_; }
    // Size in pixels of what is drawn into (larger than the window on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    void Swap() const { SDL_GL_SwapWindow(window_); }
    const char* rendererName() const;

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool gles_ = false;
    int samples_ = 0;
};

} // namespace engine::render
