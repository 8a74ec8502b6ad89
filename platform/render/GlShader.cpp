/*
 * Builds the GLSL source for the renderer's program, then compiles and links it. Each stage's text
 * is a version header, the shared Pass block and the stage's own body, with a slot count defined
 * in between for merged vertex stages. The constructor passes both texts to BuildProgram, looks up
 * uMode and ties the uniform blocks to fixed binding points. Any failure leaves program_ at 0 and
 * the reason in error_. All of it but the building of the source text needs a current GL context.
 */
#include "platform/render/GlShader.h"

#include <vector>

namespace engine::render {

namespace {

// What every pass shares, one uniform buffer per pass (std140), and the one per-draw choice.
const char* const kPassBlock = R"(
layout(std140) uniform Pass {
    mat4 uViewProjection;
    vec4 uSunDirection;
    vec4 uSunColor;
    vec4 uAmbientSky;
    vec4 uAmbientGround;
    vec4 uCameraPosition;
    vec4 uFogColor;
    vec4 uFogRange; // x: start, y: end
    vec4 uTime;     // x: scaled seconds
};
uniform int uMode;
)";

// MERGED_SLOTS decides where an object's data comes from; main gives the block's fields the
// attributes' names, so the code after it serves both layouts. In Light, a face at right angles to
// the sun (dot 0) still gets 0.3 / 1.3, about 0.23, and sunlight reaches 0 at a dot of -0.3.
const char* const kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef MERGED_SLOTS
// Many small meshes copied into one buffer: each vertex names the object it belongs to, and the
// objects' placing and colours sit in a block, as an instance's would in its attributes.
layout(location = 12) in uint aSlot;
struct Object {
    mat4 model;
    mat3 normalMatrix;
    vec4 tint;
    vec4 glow;
};
layout(std140) uniform Objects {
    Object uObjects[MERGED_SLOTS];
};
#else
// Per instance: where it stands, how its normals turn, its material's colour and its flash.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec4 aGlow; // rgb: the flash colour, a: the flash rate
#endif
out vec3 vLight;
out vec4 vColor;
out vec3 vWorld;
out vec2 vLocal;
out vec4 vTint;
out vec4 vGlow;
// Lit per vertex: the faces are flat, so a triangle's corners share one normal and the light
// across it is the same as it would be per pixel, for a fraction of the work on a software GL.
vec3 Light(vec3 n) {
    // Wrapped light: faces turned from the sun fall off softly instead of going flat dark.
    float sun = clamp((dot(n, uSunDirection.xyz) + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround.rgb, uAmbientSky.rgb, n.y * 0.5 + 0.5);
    return ambient + uSunColor.rgb * sun;
}
void main() {
#ifdef MERGED_SLOTS
    Object o = uObjects[int(aSlot)];
    mat4 aModel = o.model;
    mat3 aNormalMatrix = o.normalMatrix;
    vec4 aTint = o.tint;
    vec4 aGlow = o.glow;
#endif
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLight = uMode == 1 || uMode == 3 ? vec3(1.0) : Light(normalize(aNormalMatrix * aNormal));
    vColor = aColor;
    vTint = aTint;
    vGlow = aGlow;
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
in vec4 vTint;
in vec4 vGlow;
layout(location = 0) out vec4 fragColor;

void main() {
    if (uMode == 3) {
        float r = length(vLocal);
        float a = vColor.a * vTint.a * (1.0 - smoothstep(0.45, 1.0, r));
        fragColor = vec4(0.0, 0.0, 0.0, a);
        return;
    }
    vec4 base = vColor * vTint;
    if (uMode == 2) {
        float pulse = 0.5 - 0.5 * cos(uTime.x * vGlow.a);
        base.rgb = mix(base.rgb, vGlow.rgb, pulse);
    }
    vec3 rgb = base.rgb * vLight;
    if (uFogRange.y > uFogRange.x) {
        float f = clamp((distance(vWorld, uCameraPosition.xyz) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor.rgb, f * 0.7);
    }
    fragColor = vec4(rgb, base.a);
}
)";

} // namespace

std::string ShaderHeader(bool gles, bool fragment) {
    if (!gles) return "#version 330 core\n";
    // GLSL ES gives fragment shaders no default float precision, and their ints default to
    // mediump. Both are raised to highp so that uniforms declared in both stages, uMode among
    // them, match the vertex stage.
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
    // At least one zeroed char, so log.data() is a valid empty string even when the driver reports
    // no log.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error += std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    // Compiled even if the vertex stage failed, so `error` gathers the messages of both; text is
    // appended, never cleared.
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
    // After a link the program still holds its attached shaders, so this only marks them, and GL
    // frees them along with the program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

std::string GlShader::VertexSource(bool gles, int mergedSlots) {
    const std::string slots =
        mergedSlots > 0 ? "#define MERGED_SLOTS " + std::to_string(mergedSlots) + "\n" : std::string();
    // The header must come first, since #version has to precede everything else, and the define
    // must stand before the body that tests it. With 64 slots the line reads "#define MERGED_SLOTS
    // 64"; with 0 it is absent and the per-instance attributes are used.
    return ShaderHeader(gles, false) + slots + kPassBlock + kVertexBody;
}
std::string GlShader::FragmentSource(bool gles) {
    return ShaderHeader(gles, true) + kPassBlock + kFragmentBody;
}

GlShader::GlShader(bool gles, int mergedSlots) {
    program_ = BuildProgram(VertexSource(gles, mergedSlots), FragmentSource(gles), error_);
    if (!program_) return;
    mode = glGetUniformLocation(program_, "uMode");
    const GLuint block = glGetUniformBlockIndex(program_, "Pass");
    // Without merged slots the 0 is a mere placeholder that can't equal GL_INVALID_INDEX, so the
    // check below then concerns the Pass block alone.
    const GLuint objects = mergedSlots > 0 ? glGetUniformBlockIndex(program_, "Objects") : 0;
    if (block == GL_INVALID_INDEX || objects == GL_INVALID_INDEX) {
        error_ =
            block == GL_INVALID_INDEX ? "the shader has no Pass block" : "the shader has no Objects block";
        glDeleteProgram(program_);
        // Zeroed so that valid() turns false and the destructor doesn't delete the program a
        // second time.
        program_ = 0;
        return;
    }
    // These GLSL versions can't state a block's binding in the source, so it is set here, once
    // after linking.
    glUniformBlockBinding(program_, block, kPassBinding);
    if (mergedSlots > 0) glUniformBlockBinding(program_, objects, kObjectsBinding);
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

} // namespace engine::render
