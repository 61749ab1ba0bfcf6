/*
 * Turns the main camera by two fading sines and puts it back afterwards. Start keeps the rotation
 * at rest, and LateUpdate applies each frame's turn to that rather than to the current one, so the
 * turns never add up.
 */
#include "engine/fx/CameraShake.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace engine {

void CameraShake::Reflect(TypeBuilder<CameraShake>& t) {
    t.Field("duration", &CameraShake::duration);
    t.Field("amplitude", &CameraShake::amplitude);
    t.Field("frequency", &CameraShake::frequency);
}

void CameraShake::Awake() {
    if (!Engine::Get().renderEnabled) SetEnabled(false);
}

void CameraShake::Start() {
    Camera* camera = Camera::main();
    if (!camera) return;
    camera_ = camera->transform();
    rest_ = camera_->rotation();
}

void CameraShake::LateUpdate() {
    Transform* camera = camera_.Get();
    if (!camera) return;
    elapsed_ += Time::deltaTime();
    // Leaving here first also keeps a duration of 0 away from the division below.
    if (elapsed_ >= duration) {
        Restore();
        SetEnabled(false);
        return;
    }
    // Two sines at unrelated rates: a jolt that never repeats itself within the shake.
    const float fade = 1.0f - elapsed_ / duration;
    const float phase = elapsed_ * frequency * 6.2831853f;
    const float pitch = amplitude * fade * std::sin(phase);
    const float yaw = amplitude * fade * 0.7f * std::sin(phase * 1.37f + 1.1f);
    camera->SetRotation(rest_ * glm::quat(glm::radians(glm::vec3(pitch, yaw, 0.0f))));
}

void CameraShake::OnDestroy() { Restore(); }

void CameraShake::Restore() {
    if (Transform* camera = camera_.Get()) camera->SetRotation(rest_);
    // With the reference cleared, the Restore from OnDestroy leaves the camera alone once a shake
    // has ended.
    camera_ = {};
}

}  // namespace engine
