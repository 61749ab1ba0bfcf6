/*
 * Start offsets the angle by the object's x position, then Update adds a turn scaled by frame
 * time; both need an axis of non-zero length, since it is normalized.
 */
#include "game/scene/Spinner.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void Spinner::Reflect(engine::TypeBuilder<Spinner>& t) {
    t.Field("axis", &Spinner::axis);
    t.Field("degreesPerSecond", &Spinner::degreesPerSecond);
    t.Field("phasePerUnit", &Spinner::phasePerUnit);
}

void Spinner::Awake() {
    if (!engine::Engine::Get().renderEnabled) SetEnabled(false);
}

void Spinner::Start() {
    // With 25 degrees per unit, a coin at x = 2 starts 50 degrees ahead of one at x = 0.
    const float phase = glm::radians(phasePerUnit * transform()->position().x);
    transform()->SetRotation(glm::angleAxis(phase, glm::normalize(axis)) * transform()->rotation());
}

void Spinner::Update() {
    const float turn = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    transform()->SetRotation(glm::angleAxis(turn, glm::normalize(axis)) * transform()->rotation());
}

}  // namespace game
