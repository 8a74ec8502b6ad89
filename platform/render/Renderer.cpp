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
#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <system_error>

namespace engine::render {

struct Renderer::Gpu {
    explicit Gpu(bool gles) : passes(gles) {}
    RenderPasses passes;
};

Renderer::Renderer(Scene&) {}

Renderer::~Renderer() = default;

bool Renderer::EnsureGpu() {
    if (gpu_) return true;
    if (gpuFailed_ || !SDL_GL_GetCurrentContext()) return false;
    gpu_ = std::make_unique<Gpu>(!epoxy_is_desktop_gl());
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
    glViewport(0, 0, width, height);
    Camera* camera = Camera::main();
    if (camera && &camera->scene() != &scene) camera = nullptr;
    const Color clear = camera ? camera->backgroundColor() : Color(0.12f, 0.13f, 0.15f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    RenderPasses& passes = gpu_->passes;
    passes.frame = Time::frameCount();
    passes.meshDraws = passes.shadows = passes.canvasDraws = 0;
    passes.Collect(scene);
    if (camera) passes.DrawWorld(*camera);
    UiRenderer::Draw(scene, width, height);
    passes.DrawCanvasObjects(Screen::width(), Screen::height());
    glBindVertexArray(0);
    if (passes.frame % 120 == 0) passes.meshes().Sweep(passes.frame);
    stats_ = {passes.meshDraws, passes.shadows, passes.canvasDraws, passes.meshes().uploads()};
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
