#include "platform/render/GlShader.h"

#include <vector>

namespace engine::render {

namespace {

const char* const kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform int uMode;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLight;
out vec4 vColor;
out vec3 vWorld;
out vec2 vLocal;
// Lit per vertex: the faces are flat, so a triangle's corners share one normal and the light
// across it is the same as it would be per pixel, for a fraction of the work on a software GL.
vec3 Light(vec3 n) {
    // Wrapped light: faces turned from the sun fall off softly instead of going flat dark.
    float sun = clamp((dot(n, uSunDirection) + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    return ambient + uSunColor * sun;
}
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLight = uMode == 1 || uMode == 3 ? vec3(1.0) : Light(normalize(uNormalMatrix * aNormal));
    vColor = aColor;
    // Blob shadows come batched in world space and carry their own footprint in the normal.
    vLocal = uMode == 3 ? aNormal.xz : aPosition.xz;
    gl_Position = uViewProjection * world;
}
)";

const char* const kFragmentBody = R"(
in vec3 vLight;
in vec4 vColor;
in vec3 vWorld;
in vec2 vLocal;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uLightColor;
uniform float uSpeed;
uniform float uTime;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;

void main() {
    if (uMode == 3) {
        float r = length(vLocal);
        float a = vColor.a * uColor.a * (1.0 - smoothstep(0.45, 1.0, r));
        fragColor = vec4(0.0, 0.0, 0.0, a);
        return;
    }
    vec4 base = vColor * uColor;
    if (uMode == 2) {
        float pulse = 0.5 - 0.5 * cos(uTime * uSpeed);
        base.rgb = mix(base.rgb, uLightColor.rgb, pulse);
    }
    vec3 rgb = base.rgb * vLight;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f * 0.7);
    }
    fragColor = vec4(rgb, base.a);
}
)";

} // namespace

std::string ShaderHeader(bool gles, bool fragment) {
    if (!gles) return "#version 330 core\n";
    return fragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

namespace {

GLuint CompileStage(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error += std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error += std::string("link: ") + log;
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

std::string GlShader::VertexSource(bool gles) {
    return ShaderHeader(gles, false) + kVertexBody;
}
std::string GlShader::FragmentSource(bool gles) {
    return ShaderHeader(gles, true) + kFragmentBody;
}

GlShader::GlShader(bool gles) {
    program_ = BuildProgram(VertexSource(gles), FragmentSource(gles), error_);
    if (!program_) return;
    auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    viewProjection = at("uViewProjection");
    model = at("uModel");
    normalMatrix = at("uNormalMatrix");
    mode = at("uMode");
    color = at("uColor");
    lightColor = at("uLightColor");
    speed = at("uSpeed");
    time = at("uTime");
    sunDirection = at("uSunDirection");
    sunColor = at("uSunColor");
    ambientSky = at("uAmbientSky");
    ambientGround = at("uAmbientGround");
    cameraPosition = at("uCameraPosition");
    fogColor = at("uFogColor");
    fogRange = at("uFogRange");
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

} // namespace engine::render
