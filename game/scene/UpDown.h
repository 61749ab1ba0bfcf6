#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Bobs a prop: eases towards the upper height for Speed seconds, then towards the lower.
class UpDown : public engine::Component {
public:
    // The flip period and the smoothing time, in seconds.
    float Speed = 0.0f;
    float ChangeTime = 0.0f;
    float _time = 0.0f;
    bool UpOrDown = true;
    // In the layout: the rise above the start height; from Start on, the absolute height.
    float Up_Position = 0.0f;
    float Down_Position = 0.0f;

    static void Reflect(engine::TypeBuilder<UpDown>& t);

    void Start() override;
    void Update() override;
};

}  // namespace game
