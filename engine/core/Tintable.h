#pragma once

#include <glm/glm.hpp>

namespace engine {

// A component with a colour (images, texts, mesh renderers): what colour and fade tweens drive.
class Tintable {
public:
    virtual ~Tintable() = default;
    virtual glm::vec4 tint() const = 0;
    virtual void SetTint(const glm::vec4& rgba) = 0;
};

// A component with an alpha of its own (canvas groups).
class Fadable {
public:
    virtual ~Fadable() = default;
    virtual float alpha() const = 0;
    virtual void SetAlpha(float a) = 0;
};

}  // namespace engine
