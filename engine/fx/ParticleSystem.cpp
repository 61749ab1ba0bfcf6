/*
 * Spawns, moves and ages particles and gives their world positions on request. While rendering is
 * on, Update runs Simulate, which first steps the living particles, then works out which births
 * the rate and the bursts owe for the frame and passes each to Spawn with the age it has already
 * reached. Play restarts the cycle clock that emission reads, while Stop ends emission and lets
 * living particles run out. Enabled systems sit in a shared list that ForEachActive walks.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
// Keeps float sums of frame times from dropping a particle that is due.
constexpr float kRateSlack = 1e-4f;

std::vector<Ref<ParticleSystem>>& Registry() {
    static std::vector<Ref<ParticleSystem>> all;
    return all;
}

float Pick(const glm::vec2& range) { return Random::EffectRange(range.x, range.y); }

// Uniform over the unit sphere.
glm::vec3 RandomDirection() {
    // Equal steps in z cut equal areas from a sphere, so a uniform z and angle favour no
    // direction; two uniform angles would crowd the poles.
    const float z = Random::EffectRange(-1.0f, 1.0f);
    const float phi = Random::EffectRange(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// Uniform over the cap of directions within `halfAngle` degrees of +Y.
glm::vec3 RandomConeDirection(float halfAngle) {
    const float cosMax = std::cos(glm::radians(std::clamp(halfAngle, 0.0f, 180.0f)));
    // Uniform in the cosine for the same reason. A half angle of 60 draws c from 0.5 to 1, and 0
    // always gives straight up.
    const float c = Random::EffectRange(cosMax, 1.0f);
    const float phi = Random::EffectRange(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    return {s * std::cos(phi), c, s * std::sin(phi)};
}

glm::vec3 RandomPointInSphere(float radius) {
    if (radius <= 0.0f) return glm::vec3(0.0f);
    // Volume grows with the cube of the distance, so the cube root spreads points evenly: half of
    // them land beyond 0.79 of the radius.
    return RandomDirection() * radius * std::cbrt(Random::EffectRange(0.0f, 1.0f));
}

}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("destroyWhenDone", &ParticleSystem::destroyWhenDone)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("radius", &ParticleSystem::radius)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
    Registry().emplace_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Drops references whose system is gone along with this one.
    std::erase_if(Registry(), [this](const Ref<ParticleSystem>& r) { return !r || r == this; });
    playing_ = false;
    Clear();
}

void ParticleSystem::Update() {
    if (Engine::Get().renderEnabled) {
        Simulate(Time::deltaTime());
        return;
    }
    // Nothing draws them in a headless run: no particles, only a one-off effect's life span.
    if (!playing_ || looping) return;
    time_ += std::max(0.0f, Time::deltaTime());
    // lifetime.y is the longest a particle may live, so a duration of 1 with lifetimes of 0.5 to 2
    // ends the object after 3 seconds, when the last particle could have died.
    if (destroyWhenDone && !destroyQueued_ && time_ >= duration + lifetime.y) {
        destroyQueued_ = true;
        Engine::Get().Destroy(gameObject());
    }
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
    rateAccumulator_ = 0.0f;
    // Forgets the old position, so the first births after a restart are not strung out from where
    // the emitter last played.
    haveLastOrigin_ = false;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = EmitterOrigin();
    for (int i = 0; i < count; ++i) Spawn(origin, 0.0f);
}

glm::vec3 ParticleSystem::EmitterOrigin() const {
    // Local particles are stored relative to the emitter, so their origin is zero wherever it
    // moves.
    return simulationSpace == SimulationSpace::World ? transform()->position() : glm::vec3(0.0f);
}

void ParticleSystem::Spawn(const glm::vec3& origin, float age) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // The floor keeps Refresh from dividing by zero.
    p.lifetime = std::max(Pick(lifetime), 1e-4f);
    glm::vec3 dir = shape == EmitShape::Sphere ? RandomDirection() : RandomConeDirection(coneAngle);
    glm::vec3 offset = RandomPointInSphere(radius);
    const float speed = Pick(startSpeed);
    p.startSize = Pick(startSize);
    // Would be dead before it is first seen. The check follows the random picks, so such a
    // particle uses up as many of them as one that lives.
    if (age >= p.lifetime) return;
    if (simulationSpace == SimulationSpace::World) {
        // Only world space needs the turn here; local particles get it from the matrix in
        // WorldPosition.
        const glm::quat rot = transform()->rotation();
        dir = rot * dir;
        offset = rot * offset;
    }
    p.position = origin + offset;
    p.velocity = dir * speed;
    p.age = 0.0f;
    if (age > 0.0f) {
        p.age = age;
        p.velocity += kGravity * gravityModifier * age;
        p.position += p.velocity * age;
    }
    Refresh(p);
    particles_.push_back(p);
}

void ParticleSystem::Refresh(Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    p.size = p.startSize * glm::mix(sizeOverLife.x, sizeOverLife.y, t);
    p.color = glm::mix(startColor, endColor, t);
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step becomes 0 as well.
    if (!(dt > 0.0f)) dt = 0.0f;

    glm::vec3 gravity = kGravity * gravityModifier;
    // Turned into the emitter's frame, so that gravity still points down in the world once the
    // particle is converted back.
    if (simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform()->rotation()) * gravity;
    // Clamped so that strong drag stops a particle instead of reversing it: drag 5 over 0.5
    // seconds gives 0, not -1.5.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is stepped next.
            // Removal is cheap but does not keep the order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        Refresh(p);
        ++i;
    }

    // Emission comes after the stepping loop because Spawn already advances a newborn by its age;
    // the other way round it would move twice.
    if (playing_) {
        const glm::vec3 origin = EmitterOrigin();
        const glm::vec3 previous = haveLastOrigin_ ? lastOrigin_ : origin;
        // Particles due in the frame are born where the emitter was at that moment.
        auto spawnAt = [&](float frameTime) {
            // With dt 0.2, a birth at 0.05 is placed a quarter of the way from previous to origin
            // and starts at age 0.15.
            const float f = dt > 0.0f ? std::clamp(frameTime / dt, 0.0f, 1.0f) : 1.0f;
            Spawn(glm::mix(previous, origin, f), dt - std::min(frameTime, dt));
        };
        float t0 = time_;
        float t1 = time_ + dt;
        float consumed = 0.0f;
        // The floor makes each pass use up some time, so a looping system with a duration of 0
        // still leaves the loop.
        const float cycle = std::max(duration, 1e-3f);
        // One pass per cycle the frame touches. With a cycle of 1, time_ 0.9 and dt 0.3, the first
        // pass covers 0.9 to 1.0 and the second 0 to 0.2; consumed is then 0.1, so a burst at 0.05
        // is born 0.15 into the frame.
        while (true) {
            const float end = std::min(t1, cycle);
            for (const ParticleBurst& b : bursts)
                if (b.time >= t0 && b.time < end)
                    for (int k = 0; k < b.count; ++k) spawnAt(consumed + (b.time - t0));
            if (rateOverTime > 0.0f) {
                rateAccumulator_ += rateOverTime * (end - t0);
                while (rateAccumulator_ + kRateSlack >= 1.0f) {
                    rateAccumulator_ -= 1.0f;
                    // What is left in the accumulator tells how long ago the particle was due. At
                    // rate 10 over 0.25 seconds it holds 2.5, giving births at 0.10 and 0.20 and
                    // carrying 0.5 over. The slack can leave it just below 0, hence the max.
                    spawnAt(consumed + (end - t0) - std::max(0.0f, rateAccumulator_) / rateOverTime);
                }
            }
            consumed += end - t0;
            if (t1 < cycle) {
                time_ = t1;
                break;
            }
            if (!looping) {
                time_ = cycle;
                playing_ = false;
                break;
            }
            t1 -= cycle;
            t0 = 0.0f;
        }
        lastOrigin_ = origin;
        haveLastOrigin_ = true;
    }

    if (destroyWhenDone && !destroyQueued_ && !isAlive()) {
        // Set once, so later frames do not queue the object for destruction again.
        destroyQueued_ = true;
        Engine::Get().Destroy(gameObject());
    }
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World) return p.position;
    return glm::vec3(transform()->localToWorldMatrix() * glm::vec4(p.position, 1.0f));
}

void ParticleSystem::WorldPositions(std::vector<glm::vec3>& out) const {
    out.resize(particles_.size());
    if (simulationSpace == SimulationSpace::World) {
        for (size_t i = 0; i < particles_.size(); ++i) out[i] = particles_[i].position;
        return;
    }
    // Fetched once for the whole batch; out[i] matches particles_[i].
    const glm::mat4 m = transform()->localToWorldMatrix();
    for (size_t i = 0; i < particles_.size(); ++i) out[i] = glm::vec3(m * glm::vec4(particles_[i].position, 1.0f));
}

void ParticleSystem::ForEachActive(const std::function<void(const ParticleSystem&)>& fn) {
    // Copied: a callback may enable or disable systems.
    const std::vector<Ref<ParticleSystem>> all = Registry();
    for (const auto& r : all)
        if (const ParticleSystem* ps = r.Get(); ps && ps->isActiveAndEnabled()) fn(*ps);
}

}  // namespace engine
