#pragma once
// Draws a scene with OpenGL at the drawing step of every frame: the world through the main
// camera (lit meshes, blob shadows, lines, markers), then the screen UI, then the 3D objects that
// lie under a screen canvas, in canvas pixels in front of everything. Captures asked for during
// the frame are written once it is finished.
//
// It is a SceneSystem made on first use (scene.System<Renderer>()) while a GL context is current.
// GPU objects are made on the first frame drawn and must be released with ReleaseGpu() before the
// context goes away.
#include "platform/core/SceneSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine::render {

// Multisampled drawing: on where a GPU draws, off on software GL (llvmpipe, SwiftShader), where
// it costs a third of the frame for edges a phone-sized window hardly shows.
enum class Antialiasing { Auto, On, Off };

class Renderer : public SceneSystem {
public:
    explicit Renderer(Scene& scene);
    ~Renderer() override;

    // Read at every frame, so it can change while the game runs. A new Scene does not reset it.
    static inline Antialiasing antialiasing = Antialiasing::Auto;
    // Small meshes drawn alike go out together in one merged draw (the same pixels as drawing
    // them one by one, in a fraction of the calls). Read at every frame.
    static inline bool mergeSmallMeshes = true;
    static constexpr int kSamples = 4;
    // Whether a GL renderer of this name draws on the CPU.
    static bool SoftwareRenderer(const char* name);
    // Samples per pixel of the last frame drawn (0: not multisampled).
    int samples() const;

    void OnDraw(Scene& scene) override;
    void OnCapture(Scene& scene) override;
    bool DrawsThisFrame() const override;

    void ReleaseGpu();
    bool ready() const { return gpu_ != nullptr; }
    // Off: frames are simulated but not drawn (a loop running faster than the screen shows).
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // The finished frame, top row first, RGBA with opaque alpha.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    bool SavePng(const std::filesystem::path& path) const;

    struct FrameStats {
        int meshDraws = 0;
        int shadows = 0;
        int canvasDraws = 0;
        std::int64_t uploads = 0; // since the renderer started
        int culled = 0;           // objects out of the camera's sight, not drawn
        int merged = 0;           // objects drawn in merged draws
    };
    const FrameStats& lastFrame() const { return stats_; }

private:
    struct Gpu;
    bool EnsureGpu();
    bool BindTarget(int width, int height);
    void ResolveTarget(int width, int height);
    std::unique_ptr<Gpu> gpu_;
    bool gpuFailed_ = false;
    bool drawing_ = true;
    FrameStats stats_;
};

} // namespace engine::render
