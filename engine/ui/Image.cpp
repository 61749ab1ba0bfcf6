/*
 * Registers an image's fields and works out its corner radius and filled part.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("shape", &Image::shape);
    t.Field("cornerRadius", &Image::cornerRadius);
    t.Field("sprite", &Image::sprite);
    t.Field("fillAmount", &Image::fillAmount);
}

void Image::Awake() {
    // The first image to wake on a rect keeps the slot.
    if (RectTransform* rt = rectTransform(); rt && !rt->parts().image) rt->parts().image = this;
}

float Image::EffectiveCornerRadius(const Rect& r) const {
    // A 100 by 20 rect limits a radius of 16 to 10. The absolute values keep the upper bound from
    // going negative.
    return std::clamp(cornerRadius, 0.0f, 0.5f * std::min(std::abs(r.width), std::abs(r.height)));
}

Rect Image::FilledRect(const Rect& r) const {
    Rect out = r;
    out.width = r.width * std::clamp(fillAmount, 0.0f, 1.0f);
    return out;
}

}  // namespace engine
