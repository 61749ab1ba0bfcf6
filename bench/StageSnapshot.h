#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayerController.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace benchsupport {

// What the physics world of the live scene holds at one moment, counted from the scene: every
// static box, trigger and body with its shape, pose and layer, the statics that scripts move (found
// by watching), and the hero's casts. Plain values, so a bare world can be built from it long after
// the scene has moved on.
struct StageSnapshot {
    // The stage is watched from the first frame the hero stands on it past this x...
    static constexpr float kHeroX = 1000.0f;
    // ...for this many frames, to find the statics that scripts move, and then recorded.
    static constexpr int kWatchFrames = 30;

    struct StaticPart {
        // For stepping the live scene; the bare world reads only the values.
        engine::Ref<engine::Collider> collider;
        engine::ColliderShape shape;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool trigger = false;
        bool moved = false;
        int layer = 0;
        // Where its transform stood (the live side moves the transform).
        glm::vec3 objectPosition{0.0f};
    };

    struct BodyPart {
        engine::Ref<engine::Rigidbody> body;
        std::vector<engine::ColliderShape> solids;
        std::vector<glm::vec3> solidCentres;
        std::vector<engine::ColliderShape> triggers;
        std::vector<glm::vec3> triggerCentres;
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        bool kinematic = false;
        bool gravity = true;
        bool hero = false;
        float mass = 1.0f;
        unsigned constraints = 0;
    };

    // Where every collider stood: taken kWatchFrames before Take, to see what scripts moved.
    using Poses = std::map<const engine::Collider*, glm::vec3>;

    std::vector<StaticPart> statics;
    std::vector<BodyPart> bodies;
    glm::vec3 gravity{0.0f};
    uint32_t groundMask = 0;
    glm::vec3 heroStart{0.0f};
    glm::vec3 heroVelocity{0.0f};
    // His cast origins and body centre, from his feet.
    glm::vec3 groundOrigin{0.0f};
    glm::vec3 blockOrigin{0.0f};
    glm::vec3 bodyCentre{0.0f};

    static glm::vec3 PoseOf(const engine::Collider& c, glm::quat* rotation) {
        const engine::Transform& t = *c.transform();
        const glm::vec3 s = t.lossyScale();
        *rotation = t.rotation();
        return t.position() + *rotation * (c.center() * s);
    }

    template <class F>
    static void VisitColliders(F&& f) {
        engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            for (engine::Collider* c : g.GetComponents<engine::Collider>())
                if (c->isActiveAndEnabled()) f(*c);
        });
    }

    static bool WatchFrom(const game::PlayerController& hero) {
        return hero.transform()->position().x >= kHeroX && hero.grounded;
    }

    static Poses Watch() {
        Poses poses;
        VisitColliders([&](engine::Collider& c) {
            glm::quat r;
            poses[&c] = PoseOf(c, &r);
        });
        return poses;
    }

    // Reads the scene only: the game's next frame runs as if nothing had looked.
    static StageSnapshot Take(const Poses& before, const game::PlayerController& hero,
                              const engine::PhysicsSystem& physics) {
        StageSnapshot snap;
        VisitColliders([&](engine::Collider& c) {
            if (c.attachedRigidbody()) return;
            StaticPart s;
            s.collider = &c;
            s.shape = c.Shape(c.transform()->lossyScale());
            s.position = PoseOf(c, &s.rotation);
            s.trigger = c.isTrigger();
            s.layer = c.gameObject()->layer;
            const auto it = before.find(&c);
            s.moved = it != before.end() &&
                      glm::any(glm::greaterThan(glm::abs(it->second - s.position), glm::vec3(1e-5f)));
            s.objectPosition = c.transform()->position();
            snap.statics.push_back(s);
        });
        const engine::Rigidbody* heroBody = hero.playerRigidbody.Get();
        engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            auto* rb = g.GetComponent<engine::Rigidbody>();
            if (!rb || !rb->isActiveAndEnabled()) return;
            BodyPart b;
            b.body = rb;
            b.position = g.transform().position();
            b.velocity = rb->velocity();
            b.kinematic = rb->isKinematic();
            b.gravity = rb->useGravity();
            b.hero = rb == heroBody;
            b.mass = rb->mass();
            b.constraints = rb->constraints();
            for (engine::Collider* c : g.GetComponents<engine::Collider>()) {
                if (!c->isActiveAndEnabled()) continue;
                glm::quat r;
                const glm::vec3 centre = PoseOf(*c, &r) - b.position;
                const engine::ColliderShape shape = c->Shape(c->transform()->lossyScale());
                (c->isTrigger() ? b.triggers : b.solids).push_back(shape);
                (c->isTrigger() ? b.triggerCentres : b.solidCentres).push_back(centre);
            }
            snap.bodies.push_back(b);
        });
        snap.gravity = physics.gravity();
        snap.groundMask = hero.whatIsGround;
        snap.heroStart = hero.transform()->position();
        snap.heroVelocity = hero.playerRigidbody->velocity();
        snap.groundOrigin = hero.groundCheckPosition->position() - snap.heroStart;
        snap.blockOrigin = hero.blockCheckPosition->position() - snap.heroStart;
        for (const BodyPart& b : snap.bodies)
            if (b.hero && !b.solidCentres.empty()) snap.bodyCentre = b.solidCentres[0];
        return snap;
    }

    int Count(bool trigger) const {
        int n = 0;
        for (const StaticPart& s : statics) n += s.trigger == trigger ? 1 : 0;
        return n;
    }
    int Moved() const {
        int n = 0;
        for (const StaticPart& s : statics) n += s.moved ? 1 : 0;
        return n;
    }
    int BodyTriggers() const {
        int n = 0;
        for (const BodyPart& b : bodies) n += static_cast<int>(b.triggers.size());
        return n;
    }
    bool HasHero() const {
        for (const BodyPart& b : bodies)
            if (b.hero && !b.solids.empty()) return true;
        return false;
    }
    void Describe(benchmark::State& state) const {
        state.counters["static_solids"] = Count(false);
        state.counters["static_triggers"] = Count(true);
        state.counters["bodies"] = static_cast<double>(bodies.size());
        state.counters["moved_statics"] = Moved();
    }
};

}  // namespace benchsupport
