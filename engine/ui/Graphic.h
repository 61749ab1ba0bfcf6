#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tintable.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;
class RectTransform;

// Something drawn in a UI rect (Image, Text): a colour and whether pointers hit it.
class Graphic : public Component, public Tintable {
public:
    static void Reflect(TypeBuilder<Graphic>& t);
    ~Graphic() override = 0;

    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    glm::vec4 tint() const override { return color; }
    void SetTint(const glm::vec4& rgba) override { color = rgba; }

    // A button's state colour (pressed, disabled), multiplied into the drawn colour only.
    const glm::vec4& stateTint() const { return stateTint_; }
    void SetStateTint(const glm::vec4& t) { stateTint_ = t; }
    // What the renderer draws: colour times state tint (canvas group alpha not included).
    glm::vec4 drawColor() const { return color * stateTint_; }

    RectTransform* rectTransform() const;

private:
    glm::vec4 stateTint_{1.0f};
};

}  // namespace engine
