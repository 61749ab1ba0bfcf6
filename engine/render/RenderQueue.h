#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Camera;

// One drawn copy of a mesh; the layout of the per-instance vertex stream.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emissive{0.0f};
};

// Instances that share a mesh and the state of one draw call.
struct DrawBatch {
    int mesh = -1;
    std::string texture;
    bool unlit = false;
    bool mirrored = false;  // negative scale: the winding flips
    bool transparent = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

// A frame's mesh draws for one camera: the enabled renderers it sees, opaque ones grouped by
// mesh and state (front to back inside a group), then blended ones back to front.
class RenderQueue {
public:
    void Build(const Camera& camera, float aspect);
    void Build(const glm::mat4& view, const glm::mat4& projection, uint32_t layerMask);

    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    size_t culled() const { return culled_; }
    size_t triangles() const { return triangles_; }

private:
    struct Item {
        int mesh;
        const std::string* texture;
        bool unlit, mirrored, transparent;
        float depth;
        InstanceData data;
    };
    static bool SameState(const Item& a, const Item& b);

    std::vector<Item> items_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
    size_t culled_ = 0;
    size_t triangles_ = 0;
};

}  // namespace engine
