#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;

// Keeps an element on the screen's safe area: every layout sets its anchors to the part of
// the parent's rect that lies inside the safe insets (its offsets stay as laid out, usually
// zero). Backgrounds stay outside it and reach the screen's edges; controls go inside.
class SafeArea : public Component {
public:
    static void Reflect(TypeBuilder<SafeArea>& t);

    void Awake() override;

    // Sets the anchors from the parent's rect (its local space) and its local-to-pixels matrix.
    void Fit(const glm::mat4& parentWorld, const Rect& parentRect);
};

}  // namespace engine
