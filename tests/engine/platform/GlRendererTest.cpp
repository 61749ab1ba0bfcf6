/*
 * Checks that GlRenderer::IsSoftware tells software rasterisers from real graphics hardware by the
 * renderer string alone, so no GL context is needed.
 */
#include "engine/platform/GlRenderer.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using engine::GlRenderer;

// The known names count in any letter case and anywhere in the string, as in "Gallium 0.4 on
// softpipe". The AMD row mentions LLVM and must still be hardware, so that word alone proves
// nothing. An empty string is not taken for software.
TEST(GlRendererTest, SoftwareRasterisersAreKnownByName) {
    struct Case {
        std::string_view renderer;
        bool software;
    };
    // GL_RENDERER strings as drivers report them.
    constexpr Case kCases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Gallium 0.4 on softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Adreno (TM) 640", false},
        {"Mali-G78", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : kCases) EXPECT_EQ(GlRenderer::IsSoftware(c.renderer), c.software) << c.renderer;
}

}  // namespace
