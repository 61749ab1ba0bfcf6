#pragma once

namespace engine {

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;  // every draw call: sky, meshes, particles, UI
    int meshBatches = 0;
    int instances = 0;
    int culled = 0;
    int triangles = 0;
    int uiDrawCalls = 0;
    int particles = 0;
};

}  // namespace engine
