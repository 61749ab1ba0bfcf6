/*
 * Registers the colour and raycast flag of drawn UI components and finds their rect.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

// A pure virtual destructor still needs a body, because derived destructors call it.
Graphic::~Graphic() = default;

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

}  // namespace engine
