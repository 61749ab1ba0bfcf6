#pragma once

#include "engine/core/Component.h"

namespace game {

// The pursuer behind the hero. The hero writes the run speed here whenever he sets his own.
class PlayerChaser : public engine::Component {
public:
    static inline float maxSpeedForChaser = 0.0f;
};

}  // namespace game
