#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace engine {
class Rigidbody;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// The pursuer behind the hero: runs at the hero's run speed and never stops, so it closes in
// while he is blocked. The hero writes the run speed here whenever he sets his own.
class PlayerChaser : public engine::Component {
public:
    int32_t distanceForPlayer = 0;
    engine::Ref<engine::Rigidbody> chaserRigidbody;
    static inline float maxSpeedForChaser = 0.0f;

    static void Reflect(engine::TypeBuilder<PlayerChaser>& t);

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace game
