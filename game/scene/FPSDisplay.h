#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Fixes the game's frame rate at 30 from its creation on.
class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0.0f;

    static void Reflect(engine::TypeBuilder<FPSDisplay>& t);

    void Awake() override;
};

}  // namespace game
