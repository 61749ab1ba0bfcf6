/*
 * Combines alpha, interactable and blocksRaycasts over the canvas groups enclosing an object. The
 * three Effective functions share one upward walk over the parents and start from the neutral
 * value, so an object outside any group gets 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alphaValue);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::Awake() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // The first group to wake on an object keeps the slot; later ones do not replace it.
    if (rt && !rt->parts().group) rt->parts().group = this;
}

namespace {
// Calls fn for each enabled group from `obj` upwards until one ignores its parents.
template <class Fn>
void ForEnclosingGroups(const GameObject& obj, Fn fn) {
    for (const GameObject* g = &obj; g;) {
        bool stop = false;
        for (const auto& c : g->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            fn(*group);
            stop = stop || group->ignoreParentGroups;
        }
        // Checked only after all components of this object, so every enabled group beside the one
        // that ignores its parents still counts.
        if (stop) return;
        const Transform* p = g->transform().parent();
        g = p ? p->gameObject() : nullptr;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1.0f;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    ForEnclosingGroups(obj, [&](const CanvasGroup& g) { a *= g.alphaValue; });
    return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& obj) {
    bool on = true;
    ForEnclosingGroups(obj, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& obj) {
    bool on = true;
    ForEnclosingGroups(obj, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace engine
