#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;

// Lays an element out in the part of its parent's rect that lies inside the screen's safe
// insets: its anchors, as loaded, become fractions of that part (every layout maps them
// again), so a corner button keeps its offsets from the safe corner and a stretched panel
// fills the safe area. Backgrounds go without it and reach the screen's edges.
class SafeArea : public Component {
public:
    static void Reflect(TypeBuilder<SafeArea>& t);

    void Awake() override;

    // The anchors as loaded, in fractions of the safe part of the parent.
    glm::vec2 anchorMin{0.0f};
    glm::vec2 anchorMax{0.0f};

    // Sets the anchors from the parent's rect (its local space) and its local-to-pixels matrix.
    void Fit(const glm::mat4& parentWorld, const Rect& parentRect);
};

}  // namespace engine
