/*
 * Caches the canvas groups around one object so that asking each frame needs no walk up the
 * hierarchy. Interactable calls Find again when the object or one of two global change counters
 * differs from the stored values.
 */
#include "engine/ui/CanvasGroupChain.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

#include <typeinfo>

namespace engine {

void CanvasGroupChain::Find(const GameObject& obj) {
    groups_.clear();
    object_ = &obj;
    parentChanges_ = Transform::parentChanges;
    groupChanges_ = CanvasGroup::changes;
    // Disabled groups are stored too: switching enabled does not change the counters compared
    // here, so Interactable tests it on each call.
    for (const GameObject* g = &obj; g;) {
        const size_t first = groups_.size();
        for (const auto& c : g->components())
            // CanvasGroup is final: its type id alone tells it, cheaper than a failed cross-cast.
            if (typeid(*c) == typeid(CanvasGroup)) groups_.push_back({static_cast<const CanvasGroup*>(c.get()), false});
        if (groups_.size() > first) groups_.back().lastOnObject = true;
        const Transform* p = g->transform().parent();
        g = p ? p->gameObject() : nullptr;
    }
}

bool CanvasGroupChain::Interactable(const GameObject& obj) {
    if (object_ != &obj || parentChanges_ != Transform::parentChanges || groupChanges_ != CanvasGroup::changes)
        Find(obj);
    bool stop = false;
    for (const Entry& e : groups_) {
        if (e.group->enabled()) {
            if (!e.group->interactable) return false;
            stop = stop || e.group->ignoreParentGroups;
        }
        // Stops only at the last group of an object, so the order of groups on it does not matter.
        if (e.lastOnObject && stop) break;
    }
    return true;
}

}  // namespace engine
