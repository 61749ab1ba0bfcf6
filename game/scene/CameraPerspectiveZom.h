#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Widens the main camera's field of view the higher the hero is above the height he started
// at; freezes it when he dies. Does not move the camera.
class CameraPerspectiveZom : public engine::Component {
public:
    engine::Ref<engine::GameObject> Player;
    float minZoom = 50.0f;
    float maxZoom = 80.0f;
    float maxJumpZoom = 160.0f;
    float newFoV = 0.0f;
    float fovClamped = 0.0f;
    float basePos = 0.0f;
    float heightFactor = 10.0f;
    // Counted in frames.
    float timeBeforeZoomIn = 0.0f;
    float heightTimer = 1.0f;
    float curHeight = 0.0f;
    bool zoomInFurthur = false;
    float zoomFactor = 1.0f;
    float minZoomFactor = 1.0f;
    float maxZoomFactor = 2.0f;
    float zoomTimer = 0.0f;
    bool stopFollow = false;

    static void Reflect(engine::TypeBuilder<CameraPerspectiveZom>& t);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GameOver();
};

}  // namespace game
