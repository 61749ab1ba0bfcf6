/*
 * Derives a target size from the player's height, limits it, then blends the camera's orthographic
 * size towards it. CameraSize keeps the target between frames, so without a player the last one
 * still applies.
 */
#include "game/scene/Camera_Zoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/scene/Blend.h"

namespace game {

namespace {

constexpr float kSizeAboveHero = 5.0f;

}  // namespace

void Camera_Zoom::Reflect(engine::TypeBuilder<Camera_Zoom>& t) {
    t.Field("_camera", &Camera_Zoom::_camera);
    t.Field("_player", &Camera_Zoom::_player);
    t.Field("speed", &Camera_Zoom::speed);
    t.Field("MaxSize", &Camera_Zoom::MaxSize);
    t.Field("MinSize", &Camera_Zoom::MinSize);
    t.Field("CameraSize", &Camera_Zoom::CameraSize);
}

void Camera_Zoom::Start() {
    // The lookup by name replaces any assigned _player, while _camera has to be assigned
    // beforehand.
    _player = engine::GameObject::Find("03_Player");
    if (!_camera) engine::Log::Error("{}: no camera to drive", ToString());
}

void Camera_Zoom::Update() {
    if (engine::GameObject* player = _player.Get()) CameraSize = player->transform().position().y + kSizeAboveHero;
    // With the defaults, y = 0 gives 5 and is raised to 5.5, y = 2 gives 7 unchanged, and y = 3
    // gives 8 and is cut to 7.5.
    if (CameraSize >= MaxSize) CameraSize = MaxSize;
    if (CameraSize <= MinSize) CameraSize = MinSize;

    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    // With no smoothing time the size jumps, also in a frame that took no time (0 / 0).
    const float weight = speed == 0.0f ? 1.0f : engine::Time::deltaTime() / speed;
    // Blend limits the weight to 1, so a frame longer than speed lands on the target; 0.02 s at
    // speed 0.5 moves 4% of the gap.
    camera->orthographicSize = Blend(camera->orthographicSize, CameraSize, weight);
}

}  // namespace game
