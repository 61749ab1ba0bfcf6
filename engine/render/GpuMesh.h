#pragma once

#include <cstdint>

namespace engine {

struct Mesh;

// A mesh's vertex and index buffers in a vertex array, with a slot for a per-instance stream.
// Needs a current GL context.
class GpuMesh {
public:
    explicit GpuMesh(const Mesh& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Draws `count` instances read from `instanceBuffer` (an array of InstanceData) from
    // index `firstInstance` on.
    void DrawInstanced(unsigned instanceBuffer, uint32_t firstInstance, uint32_t count) const;

    uint32_t indexCount() const { return indexCount_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t indexCount_ = 0;
};

}  // namespace engine
