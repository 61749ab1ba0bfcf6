#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;
template <class T> class TypeBuilder;

// Shakes the main camera for a moment once it starts (an explosion carries one): small
// turns that die away over `duration`. Only the picture moves, so it does nothing in a run
// that is not drawn.
class CameraShake : public Component {
public:
    float duration = 0.4f;
    // Largest turn, in degrees, at the start.
    float amplitude = 1.2f;
    // Shakes per second.
    float frequency = 22.0f;

    static void Reflect(TypeBuilder<CameraShake>& t);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Restore();

    Ref<Transform> camera_;
    glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace engine
