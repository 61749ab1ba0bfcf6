#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Turns a prop steadily about a world axis (coins). Only the picture changes, so it does
// nothing in a run that is not drawn.
class Spinner : public engine::Component {
public:
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float degreesPerSecond = 180.0f;
    // Start angle per world unit along x, so a row of coins does not turn in step.
    float phasePerUnit = 25.0f;

    static void Reflect(engine::TypeBuilder<Spinner>& t);

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
