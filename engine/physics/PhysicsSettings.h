#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;

// Puts a scene's gravity in force while enabled; the default comes back when it goes.
class PhysicsSettings : public Component {
public:
    static void Reflect(TypeBuilder<PhysicsSettings>& t);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
