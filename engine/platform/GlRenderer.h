#pragma once

#include <string_view>

namespace engine {

// What a GL context's GL_RENDERER string says about the driver behind it.
class GlRenderer {
public:
    // Mesa's llvmpipe, softpipe and swrast, and SwiftShader (also behind ANGLE or zink) draw on
    // the CPU, where a multisampled window costs more than it is worth.
    static bool IsSoftware(std::string_view renderer);
};

}  // namespace engine
