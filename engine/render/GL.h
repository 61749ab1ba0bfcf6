#pragma once

// OpenGL entry points, loaded at run time through the platform (works with GLX and EGL), on an
// OpenGL 3.3 core or an OpenGL ES 3.0 context.
#include <GL/glcorearb.h>

#include <string>

#include "engine/render/GLFunctions.h"

namespace engine {
class Platform;
}

namespace engine::gl {

#define JETSTRIDE_GL_DECLARE(type, name) extern type name;
JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_DECLARE)
#undef JETSTRIDE_GL_DECLARE

// Resolves every entry point above through the platform. False (naming the first missing
// one) when the context lacks any of them.
bool Load(const Platform& platform, std::string& missing);
bool loaded();
// The context is OpenGL ES.
bool es();
// The first lines of every shader: its GLSL version and, on ES, default precisions. The
// shader texts themselves are the same on both.
const char* ShaderHeader();

}  // namespace engine::gl
