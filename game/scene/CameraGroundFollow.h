#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;

// The run camera's height: it follows the ground the hero last stood on (or the hero, when he
// drops below it), not his jumps, so the road he will land on stays low in the view and clear
// of the thumb buttons. Runs after the rig's horizontal follow.
class CameraGroundFollow : public engine::Component {
public:
    // Found by the tag "Player" before the first frame when not set.
    engine::Ref<PlayerController> player;
    // Camera height above the followed ground.
    float height = 3.0f;
    // Share of the remaining height closed per second.
    float damping = 2.5f;

    static void Reflect(engine::TypeBuilder<CameraGroundFollow>& t);

    void Start() override;
    void LateUpdate() override;
};

}  // namespace game
