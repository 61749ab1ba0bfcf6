#pragma once

#include "engine/core/FieldTraits.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

// One live particle. `position` is in the system's simulation space (world, or the
// emitter's local space); ParticleSystem::WorldPosition converts.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // Current size (world units across) and colour, refreshed every step.
    float size = 1.0f;
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
};

// `count` particles at `time` seconds into each cycle. JSON: {"time": 0, "count": 30} or [0, 30].
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// Cone: along the emitter's up axis within `coneAngle` degrees of it. Sphere: any direction.
enum class EmitShape { Cone, Sphere };
enum class SimulationSpace { Local, World };

template <>
struct EnumNames<EmitShape> {
    static constexpr std::array names{"cone", "sphere"};
};
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::array names{"local", "world"};
};

template <>
struct FieldTraits<ParticleBurst> {
    static bool Read(ParticleBurst& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const ParticleBurst& b);
};

}  // namespace engine
