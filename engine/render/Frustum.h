#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

// The six planes of a view-projection volume, for rejecting what lies wholly outside it.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    bool IntersectsSphere(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;
};

}  // namespace engine
