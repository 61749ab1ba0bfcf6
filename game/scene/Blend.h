#pragma once

namespace game {

// a + (b - a) * t with t limited to 0..1 first.
inline float Blend(float a, float b, float t) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    return a + (b - a) * t;
}

}  // namespace game
