#include "platform/render/UiRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/render/GlShader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawList.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {
namespace {

const char* const kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEdge;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vEdge;
void main() {
    vUv = aUv;
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Glyphs are distance fields: the edge runs where the field crosses vEdge, softened by one
// screen pixel's worth of the field so letters stay crisp at every size.
const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform sampler2D uSprite;
uniform sampler2D uField;
out vec4 fragColor;
void main() {
    if (vEdge < 0.0) {
        fragColor = texture(uSprite, vUv) * vColor;
    } else {
        float d = texture(uField, vUv).r;
        float w = max(fwidth(d) * 0.75, 0.002);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(vEdge - w, vEdge + w, d));
    }
    if (fragColor.a <= 0.0) discard;
}
)";

struct Texture {
    GLuint name = 0;
    std::uint32_t version = 0;
};

struct Gpu {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint viewProjection = -1;
    std::unordered_map<std::uint64_t, Texture> textures;
    bool failed = false;
};

bool BuildUiProgram(Gpu& gpu) {
    // The UI draws flat colour and glyphs: medium precision is plenty on phones.
    const bool gles = !epoxy_is_desktop_gl();
    const std::string header =
        gles ? "#version 300 es\nprecision mediump float;\n" : ShaderHeader(false, false);
    std::string error;
    gpu.program = BuildProgram(header + kVertex, header + kFragment, error);
    if (!gpu.program) {
        Log::Error("ui renderer: shader does not build: " + error);
        return false;
    }
    gpu.viewProjection = glGetUniformLocation(gpu.program, "uViewProjection");
    // Each kind of texture is sampled from the unit of its slot, for good.
    glUseProgram(gpu.program);
    glUniform1i(glGetUniformLocation(gpu.program, "uSprite"), SlotOfKind(TextureKind::Sprite));
    glUniform1i(glGetUniformLocation(gpu.program, "uField"), SlotOfKind(TextureKind::Field));
    glUseProgram(0);
    return true;
}

void BuildBuffers(Gpu& gpu) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, edge)));
    glBindVertexArray(0);
}

std::unique_ptr<Gpu>& GpuOfContext() {
    static std::unique_ptr<Gpu> gpu;
    return gpu;
}

// The GPU objects of the current context; a new context (a reopened window) starts afresh.
Gpu* CurrentGpu() {
    static void* context = nullptr;
    std::unique_ptr<Gpu>& gpu = GpuOfContext();
    void* now = SDL_GL_GetCurrentContext();
    if (!now) return nullptr;
    if (now != context || !gpu) {
        context = now;
        gpu = std::make_unique<Gpu>();
        if (BuildUiProgram(*gpu))
            BuildBuffers(*gpu);
        else
            gpu->failed = true;
    }
    return gpu->failed ? nullptr : gpu.get();
}

// The next level of a mipmap chain, each texel the mean of the (up to) four below it.
void HalveRgba(const std::uint8_t* from, int width, int height, std::vector<std::uint8_t>& to) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    to.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = std::min(x * 2 + dx, width - 1), sy = std::min(y * 2 + dy, height - 1);
                        sum += from[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(sx)) *
                                        4 +
                                    static_cast<std::size_t>(c)];
                        ++n;
                    }
                to[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                       4 +
                   static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + n / 2) / n);
            }
}

void Upload(Texture& t, const TextureData& data) {
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgba = data.channels == 4;
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, data.width, data.height, 0,
                 rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, data.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Icons are drawn much smaller than they are made: mipmaps keep them smooth. They are made
    // here rather than by glGenerateMipmap, which on a software GL builds a shader first and
    // stalls the first frame. Glyph fields must not be averaged across letters, so the atlas
    // gets none.
    if (rgba) {
        static std::vector<std::uint8_t> levels[2];
        const std::uint8_t* from = data.pixels.data();
        int w = data.width, h = data.height;
        for (int level = 1; w > 1 || h > 1; ++level) {
            std::vector<std::uint8_t>& to = levels[level % 2];
            HalveRgba(from, w, h, to);
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
            from = to.data();
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, rgba ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    t.version = data.version;
}

// What a slot a batch leaves unused holds. It is never sampled, but a unit with nothing of its
// kind on it would have a software rasteriser compile the shader once more.
const TextureData& Filler(int slot) {
    static const TextureData* fillers = [] {
        static TextureData made[kTexturesPerBatch];
        for (int i = 0; i < kTexturesPerBatch; ++i) {
            TextureData& t = made[i];
            t.width = t.height = 1;
            t.channels = i == SlotOfKind(TextureKind::Field) ? 1 : 4;
            t.pixels.assign(static_cast<std::size_t>(t.channels), 255);
        }
        return made;
    }();
    return fillers[slot];
}

// The textures on the units, as this draw bound them (0: not yet).
struct Units {
    GLuint bound[kTexturesPerBatch] = {};
    int active = 0;
    void Activate(int unit) {
        if (unit == active) return;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        active = unit;
    }
    // Puts each of the batch's textures on its slot's unit, uploading those that changed; a slot
    // the batch leaves unused keeps what it had, or gets a filler of its kind.
    void Bind(Gpu& gpu, const UiBatch& batch) {
        for (int i = 0; i < kTexturesPerBatch; ++i) {
            const TextureData* data = batch.textures[i];
            if (!data) {
                if (bound[i]) continue;
                data = &Filler(i);
            }
            Texture& t = gpu.textures[data->id];
            if (t.version != data->version) {
                Activate(i);
                Upload(t, *data);
                bound[i] = t.name;
            } else if (bound[i] != t.name) {
                Activate(i);
                glBindTexture(GL_TEXTURE_2D, t.name);
                bound[i] = t.name;
            }
        }
    }
};

// The switches the UI turns, as the UI last set them. Asking GL what they are would make the CPU
// wait for the GPU to catch up (a WebGL page spends most of its frame there), so the UI never
// asks: it starts each draw from the state the world passes leave and hands that state back.
struct Switches {
    int depthTest = -1; // not yet set in this draw
    void DepthTest(bool on) {
        if (depthTest == (on ? 1 : 0)) return;
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        depthTest = on ? 1 : 0;
    }
};

void EnterUiState() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
}

void LeaveUiState(Switches& switches) {
    switches.DepthTest(true);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

UiDrawList& List() {
    static UiDrawList list;
    return list;
}

int drawCalls = 0;

void DrawPass(Gpu& gpu, Switches& switches, Units& units, const UiDrawList& list, const UiPass& pass,
              const glm::mat4& viewProjection) {
    // World labels hide behind what stands in front of them (unless drawn over the world) but never
    // write depth themselves.
    switches.DepthTest(!pass.screenSpace && !pass.overlay);
    glUniformMatrix4fv(gpu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    for (std::uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const UiBatch& batch = list.batches()[b];
        units.Bind(gpu, batch);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(batch.firstIndex) *
                                                     sizeof(std::uint32_t)));
        ++drawCalls;
    }
}

} // namespace

void UiRenderer::ForgetGpu() {
    GpuOfContext().reset();
}

int UiRenderer::lastDrawCalls() {
    return drawCalls;
}

void UiRenderer::Draw(engine::Scene& scene, int framebufferWidth, int framebufferHeight) {
    drawCalls = 0;
    Gpu* gpu = CurrentGpu();
    if (!gpu) return;
    UiDrawList& list = List();
    list.Build(&scene);
    if (list.passes().empty()) return;
    Camera* camera = Camera::main();
    if (camera && &camera->scene() != &scene) camera = nullptr;

    Switches switches;
    Units units;
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    EnterUiState();
    glUseProgram(gpu->program);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);
    const glm::mat4 screen = Canvas::ScreenProjection(Screen::width(), Screen::height());
    for (const UiPass& pass : list.passes()) {
        if (pass.screenSpace)
            DrawPass(*gpu, switches, units, list, pass, screen);
        else if (camera)
            DrawPass(*gpu, switches, units, list, pass, camera->projectionMatrix() * camera->viewMatrix());
    }
    units.Activate(0);
    LeaveUiState(switches);
}

} // namespace engine::render
