/*
 * Gives the physics tests an engine with a physics system of its own, plus short helpers that put
 * boxes, balls and plain objects into the scene. The fixture owns the system while the engine only
 * receives a raw pointer to it, which dictates the order of setup and teardown. Tests build their
 * objects, call Steps to advance the simulation and then read poses or cast rays.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace physicstest {

// Names of the objects whose colliders began to overlap this object's.
class TriggerLog : public engine::Component {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override { entered.push_back(other.gameObject()->name); }
};

// A clean engine with its own physics system; objects are made by hand.
class PhysicsFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        physics = std::make_unique<engine::PhysicsSystem>();
        engine::Engine::Get().AddSystem(physics.get());
    }
    void TearDown() override {
        // The engine lets go of its systems and objects first. Destroying the physics system
        // before that would leave the engine holding a dangling pointer.
        EngineFixture::TearDown();
        physics.reset();
    }

    // Frames of exactly one fixed step each.
    void Steps(int n) { Frames(n, engine::Time::fixedDeltaTime); }

    engine::GameObject* Object(const std::string& name, const glm::vec3& position, int layer = 0) {
        auto* g = engine::SceneManager::Instance().CreateObject(name);
        // The object is placed before any collider or body is added, so physics first meets it at
        // its proper position and not at the origin.
        g->transform().SetPosition(position);
        g->layer = layer;
        return g;
    }
    engine::BoxCollider* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                             bool trigger = false, int layer = 0) {
        auto* box = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    // The ground: a 20 x 1 x 20 slab whose top is at y = 0.
    engine::BoxCollider* Ground(int layer = 0) { return Box("ground", {0, -0.5f, 0}, {20, 1, 20}, false, layer); }
    engine::Rigidbody* Ball(const std::string& name, const glm::vec3& position, bool gravity = true) {
        auto* g = Object(name, position);
        // The default sphere is kept, and the collider is added first so the body finds a shape on
        // its object.
        g->AddComponent<engine::SphereCollider>();
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(gravity);
        return rb;
    }
    static glm::vec3 PositionOf(const engine::Component* c) { return c->transform()->position(); }

    std::unique_ptr<engine::PhysicsSystem> physics;
};

}  // namespace physicstest
