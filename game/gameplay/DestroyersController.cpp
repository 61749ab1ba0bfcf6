/*
 * Moves its object along x with the object named Camera: a routine started in Awake looks for it
 * once a frame until it is found, and each physics step then takes its x less the offset.
 */
#include "game/gameplay/DestroyersController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void DestroyersController::Reflect(engine::TypeBuilder<DestroyersController>& t) {
    t.Field("cameraPos", &DestroyersController::cameraPos);
    t.Field("distanceForCamera", &DestroyersController::distanceForCamera);
}

void DestroyersController::Awake() { StartCoroutine(FindCamera()); }

engine::Routine DestroyersController::FindCamera() {
    cameraPos = engine::GameObject::Find("Camera");
    while (!cameraPos) {
        co_await engine::NextFrame{};
        cameraPos = engine::GameObject::Find("Camera");
    }
}

void DestroyersController::FixedUpdate() {
    const engine::GameObject* camera = cameraPos.Get();
    // Until the routine has found the camera, the object stays where it is.
    if (!camera) return;
    glm::vec3 p = transform()->position();
    // Only x changes; a camera at 120 with distance 30 gives 90.
    p.x = camera->transform().position().x - static_cast<float>(distanceForCamera);
    transform()->SetPosition(p);
}

}  // namespace game
