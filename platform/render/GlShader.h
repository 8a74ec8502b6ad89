#pragma once
// The one shader program the renderer draws everything with, written in the subset of GLSL that
// compiles both as desktop GLSL 3.30 core and as GLSL ES 3.00, so the phone build shares it.
#include <epoxy/gl.h>
#include <string>

namespace engine::render {

// Fragment modes, chosen per draw with the uMode uniform.
enum class DrawMode : int { Lit = 0, Unlit = 1, Flash = 2, Blob = 3 };

// The shader's Pass block as std140 lays it out.
struct PassBlock {
    float viewProjection[16];
    float sunDirection[4];
    float sunColor[4];
    float ambientSky[4];
    float ambientGround[4];
    float cameraPosition[4];
    float fogColor[4];
    float fogRange[4];
    float time[4];
};

// One instance as the vertex shader reads it (locations 3 to 11).
struct InstanceData {
    float model[16];
    float normalMatrix[9];
    float tint[4];
    float glow[4]; // rgb: flash colour, a: flash rate
};

// One object of a merged draw, as std140 lays out the Objects block's array (a mat3's columns
// take four floats each).
struct ObjectData {
    float model[16];
    float normalMatrix[12];
    float tint[4];
    float glow[4];
};
static_assert(sizeof(ObjectData) == 144);

// The version line (and precision for GLSL ES) every program of the renderer starts with.
std::string ShaderHeader(bool gles, bool fragment);
// Compiles both stages and links them; 0 with `error` saying why on failure.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

class GlShader {
public:
    // Compiles for the context's flavour; on failure valid() is false and error() says why.
    // With `mergedSlots`, the program draws merged meshes: each vertex carries its object's slot
    // (location 12) in an Objects block of that many ObjectData, bound at kObjectsBinding.
    explicit GlShader(bool gles, int mergedSlots = 0);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& error() const { return error_; }
    GLuint program() const { return program_; }

    // The one uniform set per draw; the rest comes from the pass's block (PassBlock) bound at
    // kPassBinding and from each instance's attributes (InstanceData).
    GLint mode = -1;
    static constexpr GLuint kPassBinding = 0;
    static constexpr GLuint kObjectsBinding = 1;

    // The sources with the header for the given flavour (also used by the tests).
    static std::string VertexSource(bool gles, int mergedSlots = 0);
    static std::string FragmentSource(bool gles);

private:
    GLuint program_ = 0;
    std::string error_;
};

} // namespace engine::render
