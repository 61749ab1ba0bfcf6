/*
 * Computes a mesh's axis-aligned bounds.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a vertex, not zero, keeps the origin out of boxes that don't contain it.
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

}  // namespace engine
