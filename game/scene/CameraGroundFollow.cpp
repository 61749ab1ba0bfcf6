/*
 * Eases only the camera's y in LateUpdate and writes x and z back as it read them, so another
 * script can drive those.
 */
#include "game/scene/CameraGroundFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/PlayerController.h"

#include <algorithm>

namespace game {

void CameraGroundFollow::Reflect(engine::TypeBuilder<CameraGroundFollow>& t) {
    t.Field("player", &CameraGroundFollow::player);
    t.Field("height", &CameraGroundFollow::height);
    t.Field("damping", &CameraGroundFollow::damping);
}

void CameraGroundFollow::Start() {
    if (player) return;
    if (engine::GameObject* hero = engine::GameObject::FindWithTag("Player")) player = hero->GetComponent<PlayerController>();
}

void CameraGroundFollow::LateUpdate() {
    const PlayerController* hero = player.Get();
    if (!hero) return;
    // With lastGroundY at 2, a jump to 5 still yields 2, but a fall to -1 yields -1.
    const float ground = std::min(hero->lastGroundY, hero->transform()->position().y);
    glm::vec3 at = transform()->position();
    const float goal = ground + height;
    // At damping 2.5 a 0.02 s frame closes 5% of the gap. The cap at 1 keeps frames longer than
    // 0.4 s from overshooting the goal.
    at.y += (goal - at.y) * std::min(1.0f, damping * engine::Time::deltaTime());
    transform()->SetPosition(at);
}

}  // namespace game
