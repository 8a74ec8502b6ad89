#pragma once
// Draws the screen UI and the world-space canvases with OpenGL 3.3 core (or ES 3.0): one buffer
// of triangles a frame from the UI draw list, one draw per texture run, alpha-blended. Call it
// only with a current GL context; GPU objects are made on first use in each context.
namespace engine {
class Scene;
}

namespace engine::render {

class UiRenderer {
public:
    static void Draw(engine::Scene& scene, int framebufferWidth, int framebufferHeight);
    // Draws made in the last call (batches), for tests and the frame statistics.
    static int lastDrawCalls();
};

} // namespace engine::render
