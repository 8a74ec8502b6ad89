#pragma once
// The one shader program the renderer draws everything with, written in the subset of GLSL that
// compiles both as desktop GLSL 3.30 core and as GLSL ES 3.00, so the phone build shares it.
#include <epoxy/gl.h>
#include <string>

namespace engine::render {

// Fragment modes, chosen per draw with the uMode uniform.
enum class DrawMode : int { Lit = 0, Unlit = 1, Flash = 2, Blob = 3 };

// The version line (and precision for GLSL ES) every program of the renderer starts with.
std::string ShaderHeader(bool gles, bool fragment);
// Compiles both stages and links them; 0 with `error` saying why on failure.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

class GlShader {
public:
    // Compiles for the context's flavour; on failure valid() is false and error() says why.
    explicit GlShader(bool gles);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    bool valid() const { return program_ != 0; }
    const std::string& error() const { return error_; }
    GLuint program() const { return program_; }

    // Uniform locations, looked up once.
    GLint viewProjection = -1, model = -1, normalMatrix = -1, mode = -1, color = -1, lightColor = -1,
          speed = -1, time = -1, sunDirection = -1, sunColor = -1, ambientSky = -1, ambientGround = -1,
          cameraPosition = -1, fogColor = -1, fogRange = -1;

    // The sources with the header for the given flavour (also used by the tests).
    static std::string VertexSource(bool gles);
    static std::string FragmentSource(bool gles);

private:
    GLuint program_ = 0;
    std::string error_;
};

} // namespace engine::render
