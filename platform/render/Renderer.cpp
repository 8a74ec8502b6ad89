#include "platform/render/Renderer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/ScreenCapture.h"
#include "platform/graphics/Camera.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/UiRenderer.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <string_view>
#include <system_error>

namespace engine::render {

// The multisampled frame a frame is drawn into when antialiasing is on, resolved into the window's
// own frame once drawn (so captures and the screen read the same pixels).
struct MsaaTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;

    void Release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        *this = MsaaTarget();
    }
    // `most`: the driver's GL_MAX_SAMPLES, asked once when the GPU objects were made.
    bool Make(int w, int h, int wantedSamples, int most) {
        Release();
        samples = std::min(wantedSamples, most);
        if (samples < 2) return false;
        width = w;
        height = h;
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) Release();
        return complete;
    }
};

struct Renderer::Gpu {
    explicit Gpu(bool gles) : passes(gles) {}
    ~Gpu() { msaa.Release(); }
    RenderPasses passes;
    MsaaTarget msaa;
    bool software = false;
    int maxSamples = 0;
    bool msaaFailed = false; // the driver would not make one: drawn without from then on
    bool drawnMultisampled = false;
};

bool Renderer::SoftwareRenderer(const char* name) {
    if (!name) return false;
    const std::string_view n(name);
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast", "Software Rasterizer"})
        if (n.find(soft) != std::string_view::npos) return true;
    return false;
}

int Renderer::samples() const {
    return gpu_ && gpu_->drawnMultisampled ? gpu_->msaa.samples : 0;
}

bool Renderer::BindTarget(int width, int height) {
    Gpu& g = *gpu_;
    const bool wanted =
        antialiasing == Antialiasing::On || (antialiasing == Antialiasing::Auto && !g.software);
    g.drawnMultisampled = false;
#ifdef __EMSCRIPTEN__
    // The browser antialiases the canvas itself (the context asks for it), and WebGL cannot
    // resolve a multisampled target of ours into a canvas that is.
    if (wanted) return false;
#endif
    if (!wanted || g.msaaFailed) return false;
    if (!g.msaa.framebuffer || g.msaa.width != width || g.msaa.height != height) {
        if (!g.msaa.Make(width, height, kSamples, g.maxSamples)) {
            g.msaaFailed = true;
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.msaa.framebuffer);
    g.drawnMultisampled = true;
    return true;
}

void Renderer::ResolveTarget(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->msaa.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Renderer::Renderer(Scene&) {}

Renderer::~Renderer() = default;

bool Renderer::EnsureGpu() {
    if (gpu_) return true;
    if (gpuFailed_ || !SDL_GL_GetCurrentContext()) return false;
    gpu_ = std::make_unique<Gpu>(!epoxy_is_desktop_gl());
    gpu_->software = SoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    gpu_->maxSamples = static_cast<int>(most);
    if (!gpu_->passes.valid()) {
        Log::Error("renderer: the shader does not build: " + gpu_->passes.error());
        gpu_.reset();
        gpuFailed_ = true;
    }
    return gpu_ != nullptr;
}

void Renderer::ReleaseGpu() {
    gpu_.reset();
}

void Renderer::OnDraw(Scene& scene) {
    if (!drawing_ || !EnsureGpu()) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
    const bool multisampled = BindTarget(width, height);
    glViewport(0, 0, width, height);
    Camera* camera = Camera::main();
    if (camera && &camera->scene() != &scene) camera = nullptr;
    const Color clear = camera ? camera->backgroundColor() : Color(0.12f, 0.13f, 0.15f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    RenderPasses& passes = gpu_->passes;
    passes.frame = Time::frameCount();
    passes.meshDraws = passes.shadows = passes.canvasDraws = passes.mergedObjects = 0;
    passes.merging = mergeSmallMeshes;
    passes.Collect(scene, camera, Screen::width(), Screen::height());
    if (camera) passes.DrawWorld(*camera);
    UiRenderer::Draw(scene, width, height);
    passes.DrawCanvasObjects();
    glBindVertexArray(0);
    if (multisampled) ResolveTarget(width, height);
    if (passes.frame % 120 == 0) passes.meshes().Sweep(passes.frame);
    stats_ = {passes.meshDraws,          passes.shadows, passes.canvasDraws,
              passes.meshes().uploads(), passes.culled,  passes.mergedObjects};
    scene.NoteDrawn(passes.meshDraws + UiRenderer::lastDrawCalls());
}

bool Renderer::DrawsThisFrame() const {
    return drawing_ || ScreenCapture::HasPending();
}

void Renderer::OnCapture(Scene&) {
    if (!ScreenCapture::HasPending()) return;
    for (const auto& path : ScreenCapture::TakePending())
        if (!SavePng(path)) Log::Error("screen capture: could not write " + path.string());
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!gpu_) return false;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
                    row, rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::SavePng(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadPixels(rgba, width, height)) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace engine::render
