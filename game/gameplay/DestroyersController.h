#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Keeps its object a fixed distance behind the camera on x.
class DestroyersController : public engine::Component {
public:
    engine::Ref<engine::GameObject> cameraPos;
    int32_t distanceForCamera = 0;

    static void Reflect(engine::TypeBuilder<DestroyersController>& t);

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Routine FindCamera();
};

}  // namespace game
