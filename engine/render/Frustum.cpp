/*
 * Turns a view-projection matrix into inward-facing planes and tests bounding spheres against
 * them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    // Rows of the matrix: w +- x, y, z.
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals make each dot product below a true distance, comparable with a radius.
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));
}

// Can also return true for a sphere just outside a corner.
bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace engine
