/*
 * Keeps an element's anchors mapped into the part of its parent that the screen's safe insets
 * leave free. Awake records the loaded anchors once, and each Fit maps those same fractions again,
 * so repeated fits do not compound.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void SafeArea::Reflect(TypeBuilder<SafeArea>&) {}

void SafeArea::Awake() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || rt->parts().safeArea) return;
    rt->parts().safeArea = this;
    anchorMin = rt->anchorMin();
    anchorMax = rt->anchorMax();
}

void SafeArea::Fit(const glm::mat4& parentWorld, const Rect& parentRect) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // The size test also keeps the divisions below from dividing by zero.
    if (!rt || !enabled() || parentRect.width <= 0.0f || parentRect.height <= 0.0f) return;
    const Rect safe = Canvas::safePixelRect();
    const glm::mat4 toLocal = glm::inverse(parentWorld);
    glm::vec2 lo(toLocal * glm::vec4(safe.min(), 0.0f, 1.0f));
    glm::vec2 hi(toLocal * glm::vec4(safe.max(), 0.0f, 1.0f));
    // The inverse matrix can swap the corners, hence min and max. With a parent 1000 wide and safe
    // pixels 100 to 900, from is 0.1 and to is 0.9, so a loaded anchor of 1 becomes 0.9.
    const glm::vec2 from = glm::clamp((glm::min(lo, hi) - parentRect.min()) / parentRect.size(), 0.0f, 1.0f);
    const glm::vec2 to = glm::clamp((glm::max(lo, hi) - parentRect.min()) / parentRect.size(), 0.0f, 1.0f);
    const glm::vec2 a = from + anchorMin * (to - from);
    const glm::vec2 b = from + anchorMax * (to - from);
    // Rounding noise would mark the layout changed every frame.
    constexpr float kEpsilon = 1e-5f;
    if (glm::all(glm::lessThan(glm::abs(a - rt->anchorMin()), glm::vec2(kEpsilon))) &&
        glm::all(glm::lessThan(glm::abs(b - rt->anchorMax()), glm::vec2(kEpsilon))))
        return;
    rt->SetAnchors(a, b);
}

}  // namespace engine
