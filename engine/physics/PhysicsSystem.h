#pragma once

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/physics/TriggerContacts.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Collider;
class MovingBody;
class PhysicsWorld;
class Rigidbody;
class StaticShape;
class Transform;
struct RaycastHit;

// Owns the Bullet world and keeps it in line with the scene. Each fixed step: new and removed
// colliders and bodies, transforms moved by scripts, velocities and forces, one Bullet step,
// dynamic poses back to their transforms, then OnTriggerEnter for overlaps that began.
// Components and queries use Instance(): the most recently made system still alive. The app
// installs one; a test makes its own and adds it with Engine::Get().AddSystem.
class PhysicsSystem : public System {
public:
    static inline const glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    static PhysicsSystem* Instance();

    void FixedStep() override;
    void SceneLoaded() override;

    // Brings the world up to date with the scene; steps and queries do this first.
    void Sync();
    bool Raycast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask, RaycastHit* hit);
    // While a batch is open, queries after the first skip the sync (see Physics::QueryBatch).
    void BeginQueryBatch();
    void EndQueryBatch();
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& value);
    // Bullet objects in the world: bodies, static colliders, triggers riding on bodies.
    int objectCount();

    // From the components.
    void ColliderChanged(Collider& c);
    void ColliderDisabled(Collider& c);
    void BodyChanged(Rigidbody& rb);

private:
    struct Dirty {
        Handle handle;
        bool body = false;
    };

    void Flush();
    void ScanScene();
    void Rehome(Handle collider, std::vector<Handle>& rebuild);
    void RebuildBody(Handle rb);
    void AddStatic(Collider& c);
    void RemoveStatic(Handle collider);
    void RemoveBody(Handle rb);
    void SyncTransforms();
    // Indices of the statics on or under the transforms that changed, in order.
    void MovedStatics(const std::vector<Transform*>& changed, std::vector<size_t>& out) const;
    // Indices of the statics on or under `t`, kept until parents or the statics change.
    const std::vector<size_t>& StaticsUnder(const Transform* t) const;
    void SyncStatic(size_t& i, uint64_t bodiesAt);

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<std::unique_ptr<StaticShape>> statics_;
    std::unordered_map<uint64_t, StaticShape*> staticOf_;
    std::unordered_multimap<const Transform*, StaticShape*> staticsAt_;
    std::vector<Transform*> changed_;
    std::vector<size_t> moved_;
    mutable std::vector<const Transform*> open_;  // StaticsUnder's walk, kept between calls
    mutable std::unordered_map<const Transform*, std::vector<size_t>> under_;
    mutable uint64_t underAtParents_ = ~uint64_t{0};  // Transform::parentChanges when under_ was begun
    mutable uint64_t underAtStatics_ = 0;
    uint64_t staticsChanges_ = 0;  // bumped whenever a static comes or goes
    std::vector<std::unique_ptr<MovingBody>> bodies_;
    std::unordered_map<uint64_t, MovingBody*> bodyOf_;
    // Collider -> the rigidbody whose body it is part of.
    std::unordered_map<uint64_t, Handle> ownerOf_;
    std::vector<Dirty> dirty_;
    uint64_t syncedAtChange_ = ~uint64_t{0};  // Transform::changeCount at the last full scan
    TriggerContacts triggers_;
    bool scanScene_ = true;
    int queryBatch_ = 0;
    bool batchSynced_ = false;
};

}  // namespace engine
