#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Eases an orthographic camera's size towards the height of "03_Player" plus 5, kept
// between MinSize and MaxSize.
class Camera_Zoom : public engine::Component {
public:
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::GameObject> _player;
    // Smoothing time: each frame blends by frame time / speed.
    float speed = 0.0f;
    float MaxSize = 7.5f;
    float MinSize = 5.5f;
    float CameraSize = 6.0f;

    static void Reflect(engine::TypeBuilder<Camera_Zoom>& t);

    void Start() override;
    void Update() override;
};

}  // namespace game
