#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class PhysicsSystem;

struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Scene queries against the current PhysicsSystem (none: nothing is hit).
class Physics {
public:
    // Every layer but "Ignore Raycast".
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr uint32_t kAllLayers = ~0u;
    // Longest ray a query takes; longer ones are cut here.
    static constexpr float kMaxRayDistance = 1.0e5f;

    // The first solid collider on a layer of `layerMask` from `from` to `to`; triggers are ignored.
    static bool Linecast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask = kDefaultRaycastLayers,
                         RaycastHit* hit = nullptr);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kMaxRayDistance,
                        uint32_t layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& value);

    // Queries made while one is alive share one sync of the scene into the physics world: for
    // many casts in a row between which nothing moves. A step or a scene change in between is
    // not seen until the batch ends.
    class QueryBatch {
    public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;

    private:
        PhysicsSystem* system_;
    };
};

}  // namespace engine
