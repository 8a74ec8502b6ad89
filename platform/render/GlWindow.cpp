#include "platform/render/GlWindow.h"

#include <epoxy/gl.h>
#include <vector>

namespace engine::render {

namespace {

struct Attempt {
    bool gles;
    int samples;
};

void SetAttributes(const Attempt& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
}

} // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const GlWindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlWindow> w(new GlWindow());
    // Best first: desktop core with multisampling, then without, then the same for ES.
    std::vector<Attempt> attempts;
#ifdef __EMSCRIPTEN__
    const bool kinds[] = {true}; // WebGL 2 is OpenGL ES 3.0
    // The loop gives the browser its turn itself; SDL would otherwise sleep at every swap.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // A drained queue would otherwise get a marker event pushed and taken again at every poll,
    // each stamped with the time: two calls out to JavaScript a frame.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
#else
    const bool kinds[] = {false, true};
#endif
    for (bool gles : kinds) {
        if (options.samples > 0) attempts.push_back({gles, options.samples});
        attempts.push_back({gles, 0});
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::string why;
    for (const Attempt& a : attempts) {
        SetAttributes(a);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) {
            why = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = a.gles;
            w->samples_ = a.samples;
            break;
        }
        why = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        if (error) *error = why.empty() ? "no OpenGL context" : why;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return w;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

const char* GlWindow::rendererName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

} // namespace engine::render
