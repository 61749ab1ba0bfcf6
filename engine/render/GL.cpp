/*
 * Defines the OpenGL function pointers from one macro list and fills them through the platform.
 * Load has to succeed before the pointers are used, and it also decides which shader header is
 * handed out.
 */
#include "engine/render/GL.h"

#include "engine/platform/Platform.h"

#include <string_view>

namespace engine::gl {

#define JETSTRIDE_GL_DEFINE(type, name) type name = nullptr;
JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_DEFINE)
#undef JETSTRIDE_GL_DEFINE

namespace {
bool isLoaded = false;
bool isEs = false;
}

bool Load(const Platform& platform, std::string& missing) {
    // Reset first, so a failed reload leaves loaded() false even after an earlier success.
    isLoaded = false;
#define JETSTRIDE_GL_RESOLVE(type, name)                          \
    name = reinterpret_cast<type>(platform.GetProcAddress(#name)); \
    if (!name) {                                                  \
        missing = #name;                                          \
        return false;                                             \
    }
    JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_RESOLVE)
#undef JETSTRIDE_GL_RESOLVE
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // ES contexts begin their version string with this prefix; desktop ones begin with the number.
    isEs = version && std::string_view(version).starts_with("OpenGL ES");
    isLoaded = true;
    return true;
}

bool loaded() { return isLoaded; }
bool es() { return isEs; }

const char* ShaderHeader() {
    // GLSL ES has no default float precision in fragment shaders.
    if (isEs) return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    return "#version 330 core\n";
}

}  // namespace engine::gl
