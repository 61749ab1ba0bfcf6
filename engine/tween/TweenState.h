#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>

namespace engine {

enum class TweenKind { Move, MoveBy, Scale, Rotate, RotateBy, Fade, Color, Value };

// One running tween: plain data stepped by the TweenSystem.
struct TweenState {
    TweenId id = 0;
    TweenKind kind = TweenKind::Move;
    // The given value is where the tween starts (a "From" tween).
    bool from = false;
    Ref<GameObject> object;
    // Fade / colour target (a Fadable or Tintable component).
    Ref<Component> component;
    glm::vec4 given{0.0f};
    // Value tweens: the start; other kinds fill start / end when the delay ends.
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    TweenParams params;
    std::function<void(const glm::vec2&)> onValue;
    float elapsed = 0.0f;
    bool started = false;
    bool dead = false;
    int64_t createdFrame = 0;
};

}  // namespace engine
