/*
 * Gives fade and tint tweens components with nothing behind them but one stored value: what the
 * setter writes the getter returns unchanged, with no clamping, so a test can read a tween's
 * result directly.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tintable.h"

#include <glm/glm.hpp>

namespace testsupport {

// Plain targets for fade and colour tweens.
class FadeBox : public engine::Component, public engine::Fadable {
public:
    float value = 1.0f;
    float alpha() const override { return value; }
    void SetAlpha(float a) override { value = a; }
};

class TintBox : public engine::Component, public engine::Tintable {
public:
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 tint() const override { return color; }
    void SetTint(const glm::vec4& rgba) override { color = rgba; }
};

}  // namespace testsupport
