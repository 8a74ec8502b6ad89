#pragma once
// The browser build's stand-in for epoxy: WebGL 2 is OpenGL ES 3.0, whose functions Emscripten
// links directly, so there is nothing to load and the context is never desktop GL.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() {
    return false;
}
