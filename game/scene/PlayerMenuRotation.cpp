/*
 * Polls touch input each frame; without a touch there is no GetTouch(0) to read.
 */
#include "game/scene/PlayerMenuRotation.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace game {

void PlayerMenuRotation::Update() {
    if (engine::Input::touchCount() <= 0) return;
    transform()->Rotate({0.0f, engine::Input::GetTouch(0).deltaPosition.x, 0.0f});
}

}  // namespace game
