/*
 * Uploads a mesh once into static buffers and draws many instances of it per call. The constructor
 * records the per-vertex layout in the vertex array and only enables the per-instance slots;
 * DrawInstanced points those at the caller's buffer each time, so one mesh can draw from any range
 * of it.
 */
#include "engine/render/GpuMesh.h"

#include "engine/render/GL.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"

#include <cstddef>

namespace engine {

using namespace gl;

namespace {
// With a buffer bound, GL reads the pointer argument as a byte offset.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Attribute slots, as the mesh shader declares them.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kModel = 3, kColor = 7, kEmissive = 8;
}  // namespace

GpuMesh::GpuMesh(const Mesh& mesh) : indexCount_(static_cast<uint32_t>(mesh.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    // The vertex array records this binding, so it must be made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    // Slots 3 to 8: four matrix columns, colour and emissive. Divisor 1 advances them once per
    // instance instead of once per vertex.
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(kModel + i);
        glVertexAttribDivisor(kModel + i, 1);
    }
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    // Without a completed load the delete functions may be null pointers.
    if (!gl::loaded()) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::DrawInstanced(unsigned instanceBuffer, uint32_t firstInstance, uint32_t count) const {
    glBindVertexArray(vao_);
    // Must precede the pointer calls below, since each captures the array buffer bound at that
    // moment.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 and ES 3.0 have no base-instance draw, so the starting instance is built into the
    // attribute offsets.
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
    constexpr GLsizei stride = sizeof(InstanceData);
    // A mat4 attribute takes four consecutive slots, one vec4 column each.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, model) + i * sizeof(glm::vec4)));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kEmissive, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(InstanceData, emissive)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
}

}  // namespace engine
