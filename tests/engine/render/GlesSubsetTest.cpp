// Every entry point the renderer loads exists, with the same signature, in OpenGL ES 3.0: the
// renderer then calls nothing that a phone's GL lacks. (Compiled against the ES 3.0 header
// only; the desktop header stays out of this file. A call outside ES 3.0 fails the build.)
#include <GLES3/gl3.h>

#include "engine/render/GLFunctions.h"

#include <type_traits>

namespace {

#define JETSTRIDE_GL_CHECK(type, name)                                                       \
    static_assert(std::is_same_v<type, decltype(&::name)>, #name " differs from OpenGL ES 3.0");
JETSTRIDE_GL_FUNCTIONS(JETSTRIDE_GL_CHECK)
#undef JETSTRIDE_GL_CHECK

}  // namespace
