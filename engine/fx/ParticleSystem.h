#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/fx/Particle.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// Emits and simulates particles in its Update (scaled time). Ranges (vec2) pick a uniform
// value per particle between their two ends. Random draws come from engine::Random, so a
// seeded run replays the same particles.
class ParticleSystem : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& t);

    // Seconds of one emission cycle; bursts are timed inside it.
    float duration = 1.0f;
    bool looping = true;
    // Plays whenever the component becomes enabled.
    bool playOnAwake = true;
    // Destroys the object once it stopped and its last particle died.
    bool destroyWhenDone = false;
    int maxParticles = 1000;

    // Particles per second while playing.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    glm::vec2 lifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{5.0f, 5.0f};
    glm::vec2 startSize{1.0f, 1.0f};
    // Size over life: multipliers of the start size at birth and at death.
    glm::vec2 sizeOverLife{1.0f, 1.0f};
    // Colour (with alpha) over life, from birth to death.
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    // Multiplies the world gravity (0, -9.81, 0).
    float gravityModifier = 0.0f;
    // Fraction of the speed lost per second.
    float drag = 0.0f;

    EmitShape shape = EmitShape::Cone;
    // Half-angle of the cone in degrees (0: straight along the up axis).
    float coneAngle = 25.0f;
    // Particles start at random points within this radius of the emitter.
    float radius = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Restarts the cycle; particles already alive stay.
    void Play();
    // Ends emission; live particles run out their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Advances emission and particles by `dt` seconds (Update passes the frame time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float cycleTime() const { return time_; }

    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    glm::vec3 WorldPosition(const Particle& p) const;
    // World positions of every live particle, in the order of particles().
    void WorldPositions(std::vector<glm::vec3>& out) const;

    // Every enabled system on an active object (for the renderer).
    static void ForEachActive(const std::function<void(const ParticleSystem&)>& fn);

private:
    // `age` pre-ages the particle (sub-frame emission); `origin` is the emitter position in
    // simulation space at its birth.
    void Spawn(const glm::vec3& origin, float age);
    void Refresh(Particle& p) const;
    void EmitInterval(float from, float to);
    glm::vec3 EmitterOrigin() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.0f;
    float rateAccumulator_ = 0.0f;
    glm::vec3 lastOrigin_{0.0f};
    bool haveLastOrigin_ = false;
    bool destroyQueued_ = false;
};

}  // namespace engine
