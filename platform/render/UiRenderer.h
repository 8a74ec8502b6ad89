#pragma once
// Draws the screen UI and the world-space canvases with OpenGL 3.3 core (or ES 3.0): one buffer
// of triangles a frame from the UI draw list, one draw per batch (up to 16 textures bound at
// once, each quad naming its own), alpha-blended. Call it
// only with a current GL context; GPU objects are made on first use in each context. It reads no
// GL state back: it expects the state the world passes leave (depth test and writes on, culling
// on, blending off) and leaves that state again, with no program or vertex array bound.
namespace engine {
class Scene;
}

namespace engine::render {

class UiRenderer {
public:
    static void Draw(engine::Scene& scene, int framebufferWidth, int framebufferHeight);
    // Draws made in the last call (batches), for tests and the frame statistics.
    static int lastDrawCalls();
    // Drops the GPU objects without deleting them, for a context that lost them all (a browser
    // under memory pressure); the next Draw makes them again.
    static void ForgetGpu();
};

} // namespace engine::render
