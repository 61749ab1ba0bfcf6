/*
 * Recognises CPU renderers by looking for known names anywhere in the driver's renderer string,
 * ignoring case.
 */
#include "engine/platform/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {

bool GlRenderer::IsSoftware(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "Software Rasterizer" is what Mesa's classic swrast calls itself.
    constexpr std::array<std::string_view, 5> kSoftware{"llvmpipe", "softpipe", "swrast", "swiftshader",
                                                         "software rasterizer"};
    // A substring match is needed because drivers add details around the name, such as a version;
    // an empty string matches nothing.
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace engine
