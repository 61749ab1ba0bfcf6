#pragma once

#include "engine/core/Component.h"
#include "engine/render/EnabledList.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;

// A directional light shining along its transform's forward (+Z). The first enabled one lights the scene.
class Light : public Component {
public:
    static void Reflect(TypeBuilder<Light>& t);

    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // Unit vector the light travels along.
    glm::vec3 direction() const;

    void OnEnable() override;
    void OnDisable() override;

    static Light* main();
    static EnabledList<Light>& Enabled();
};

}  // namespace engine
