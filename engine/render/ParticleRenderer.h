#pragma once

#include "engine/render/ShaderProgram.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RenderStats;

// Draws every live particle as a soft round camera-facing quad, blended over the scene and
// hidden by nearer surfaces, back to front, in one instanced draw. Needs a current GL context.
class ParticleRenderer {
public:
    bool Init(std::string& error);
    void Draw(const glm::mat4& view, const glm::mat4& projection, uint32_t layerMask, RenderStats& stats);

    struct Instance {
        glm::vec3 position;
        float size;
        glm::vec4 color;
    };
    // The visible particles of the enabled systems, farthest first (exposed for tests).
    static void Gather(const glm::mat4& view, uint32_t layerMask, std::vector<Instance>& out);

    // One draw in the state Draw uses (see SceneRenderer::WarmUp).
    void WarmUp();

private:
    // Uploads instances_ and draws them.
    void Submit(const glm::mat4& view, const glm::mat4& projection);

    ShaderProgram shader_;
    unsigned vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;
    std::vector<Instance> instances_;
};

}  // namespace engine
