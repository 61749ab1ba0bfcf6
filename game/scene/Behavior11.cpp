/*
 * Chooses the object's place once, in Start, from the stored "tutorial" value, which HoldTutorial
 * sets to 1 when its hint is answered.
 */
#include "game/scene/Behavior11.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/SettingsStore.h"

namespace game {

void Behavior11::Reflect(engine::TypeBuilder<Behavior11>& t) { t.Field("distance", &Behavior11::distance); }

void Behavior11::Start() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    // Without a store the tutorial counts as unfinished, so the object is still moved.
    if (store && store->GetInt("tutorial") == 1) {
        if (engine::Transform* child = transform()->Find("Tutorial"))
            child->gameObject()->SetActive(false);
        else
            engine::Log::Error("{}: no child named Tutorial", ToString());
        return;
    }
    glm::vec3 p = transform()->position();
    // Relative to the placed position: x = 50 with distance 10 becomes 40.
    p.x -= distance;
    transform()->SetPosition(p);
}

}  // namespace game
