/*
 * Places a pursuer behind the start line and pushes it along x at a speed shared through a static
 * field. Awake finds the body and sets the position, then every physics step rewrites the x
 * velocity, so a changed speed takes effect on the next step.
 */
#include "game/gameplay/PlayerChaser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void PlayerChaser::Reflect(engine::TypeBuilder<PlayerChaser>& t) {
    t.Field("distanceForPlayer", &PlayerChaser::distanceForPlayer);
    t.Field("chaserRigidbody", &PlayerChaser::chaserRigidbody);
    t.Static("maxSpeedForChaser", &PlayerChaser::maxSpeedForChaser);
}

void PlayerChaser::Awake() {
    chaserRigidbody = gameObject()->GetComponent<engine::Rigidbody>();
    if (!chaserRigidbody) engine::Log::Error("{}: no Rigidbody to drive", ToString());
    glm::vec3 p = transform()->position();
    p.x = -static_cast<float>(distanceForPlayer);
    transform()->SetPosition(p);
}

void PlayerChaser::FixedUpdate() {
    engine::Rigidbody* body = chaserRigidbody.Get();
    if (!body) return;
    glm::vec3 v = body->velocity();
    // Only x is replaced, so y and z keep what the physics gave them.
    v.x = maxSpeedForChaser;
    body->SetVelocity(v);
}

}  // namespace game
