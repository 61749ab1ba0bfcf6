#pragma once

#include "engine/ui/Rect.h"

#include <string>
#include <vector>

namespace engine {

struct UiNode;

// Checks a laid-out UI against the screen's safe area:
// - no two interactable elements overlap,
// - every interactable element and every visible text lies inside the safe area,
// - no text runs out of its own box (nor breaks a word for want of width).
// Interactable: an element with a raycast-target graphic and an enabled pointer click or
// down handler that takes pointers now (groups and the button say so). One that covers the
// whole screen is a tap-anywhere backdrop and is left out.
class LayoutCheck {
public:
    // One line per fault naming the two elements, or the element and the edge.
    static std::vector<std::string> Run(const std::vector<UiNode>& nodes, const Rect& screen, const Rect& safe);
    // The same for everything the UI system lays out now, on the current screen.
    static std::vector<std::string> RunOnScreen();

    // Within this many pixels elements count as touching, not overlapping or crossing.
    static constexpr float kTolerance = 1.0f;
};

}  // namespace engine
