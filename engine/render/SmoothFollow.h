#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {

class Transform;
template <class T> class TypeBuilder;

// A camera rig: after every Update the object moves to its target's position plus `offset`
// (world space), at once or, with `damping` > 0, blended by damping x frame time.
class SmoothFollow : public Component {
public:
    Ref<Transform> target;
    glm::vec3 offset{0.0f, 0.0f, -10.0f};
    float damping = 0.0f;
    // False: the object keeps its own height.
    bool followY = true;

    static void Reflect(TypeBuilder<SmoothFollow>& t);

    void LateUpdate() override;
};

}  // namespace engine
