/*
 * Turns the live particles into one instance buffer and draws them with a single instanced call.
 * Draw collects through Gather, which reads the active systems, filters and sorts, then lets
 * Submit upload the member list instances_ and set the GL state. WarmUp feeds Submit one made-up
 * instance, so both paths share the same shader and state. Init must succeed first, because Submit
 * relies on the vertex array and buffer it creates.
 */
#include "engine/render/ParticleRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/GL.h"
#include "engine/render/RenderStats.h"

#include <algorithm>
#include <cstddef>

namespace engine {

using namespace gl;

namespace {

// No per-corner data is bound: vertex IDs 0, 1, 2, 3 give the corners (-1,-1), (1,-1), (-1,1),
// (1,1), the order a four-vertex triangle strip needs. The factor 0.5 makes iSize the full width
// of the quad.
const char* kVertex = R"(layout(location = 0) in vec3 iPosition;
layout(location = 1) in float iSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1) * 2.0 - 1.0;
    vCorner = corner;
    vColor = iColor;
    // Offsetting in view space keeps the quad facing the camera.
    vec4 view = uView * vec4(iPosition, 1.0);
    view.xy += corner * 0.5 * iSize;
    gl_Position = uProjection * view;
}
)";

// Opacity falls from full at the centre to zero at the circle inside the quad; at r2 = 0.5 a
// quarter of the alpha is left.
const char* kFragment = R"(in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    fragColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

bool ParticleRenderer::Init(std::string& error) {
    if (!shader_.Build("particles", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(Instance);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, size)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, color)));
    // A divisor of 1 advances the attribute once per instance, so the four corners of a quad share
    // one position, size and colour.
    for (GLuint i = 0; i < 3; ++i) glVertexAttribDivisor(i, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Gather(const glm::mat4& view, uint32_t layerMask, std::vector<Instance>& out) {
    out.clear();
    std::vector<glm::vec3> positions;
    std::vector<float> depths;
    ParticleSystem::ForEachActive([&](const ParticleSystem& ps) {
        const GameObject* g = ps.gameObject();
        if (!g || !((layerMask >> g->layer) & 1u)) return;
        ps.WorldPositions(positions);
        const auto& particles = ps.particles();
        // Positions and particles are paired by index, so the loop stops at the shorter list.
        for (size_t i = 0; i < particles.size() && i < positions.size(); ++i) {
            const Particle& p = particles[i];
            if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
            out.push_back({positions[i], p.size, p.color});
        }
    });
    depths.reserve(out.size());
    // Sorting indices against precomputed depths transforms each position once instead of in every
    // comparison.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        order[i] = i;
        depths.push_back((view * glm::vec4(out[i].position, 1.0f)).z);
    }
    // View space looks down -Z: the most negative z is the farthest.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depths[a] < depths[b]; });
    std::vector<Instance> sorted;
    sorted.reserve(out.size());
    for (size_t i : order) sorted.push_back(out[i]);
    out.swap(sorted);
}

void ParticleRenderer::Draw(const glm::mat4& view, const glm::mat4& projection, uint32_t layerMask,
                            RenderStats& stats) {
    Gather(view, layerMask, instances_);
    if (instances_.empty()) return;
    Submit(view, projection);
    ++stats.drawCalls;
    stats.particles += static_cast<int>(instances_.size());
}

void ParticleRenderer::WarmUp() {
    instances_.assign(1, Instance{glm::vec3(0.0f), 1.0f, glm::vec4(1.0f)});
    Submit(glm::mat4(1.0f), glm::mat4(1.0f));
    instances_.clear();
}

void ParticleRenderer::Submit(const glm::mat4& view, const glm::mat4& projection) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = instances_.size() * sizeof(Instance);
    // An instance is eight floats, 32 bytes: from a capacity of 3200, 101 particles (3232 bytes)
    // raise it to 6400. It never shrinks.
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the scene's depth but do not write their own, so overlapping
    // ones blend instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    shader_.Set("uView", view);
    shader_.Set("uProjection", projection);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    // Depth writes must be back on before the next clear, since glClear leaves the depth buffer
    // alone while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
