#include "engine/render/GL.h"

#include "engine/platform/Platform.h"

namespace engine::gl {

#define JETSTRIDE_GL_DEFINE(type, name) type name = nullptr;
JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_DEFINE)
#undef JETSTRIDE_GL_DEFINE

namespace {
bool isLoaded = false;
}

bool Load(const Platform& platform, std::string& missing) {
    isLoaded = false;
#define JETSTRIDE_GL_RESOLVE(type, name)                          \
    name = reinterpret_cast<type>(platform.GetProcAddress(#name)); \
    if (!name) {                                                  \
        missing = #name;                                          \
        return false;                                             \
    }
    JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_RESOLVE)
#undef JETSTRIDE_GL_RESOLVE
    isLoaded = true;
    return true;
}

bool loaded() { return isLoaded; }

}  // namespace engine::gl
