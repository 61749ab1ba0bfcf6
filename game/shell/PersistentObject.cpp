/*
 * Scans the scene roots once on waking, then either destroys this whole root immediately or marks
 * it to outlive scene loads.
 */
#include "game/shell/PersistentObject.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"

namespace game {

void PersistentObject::Awake() {
    auto& scenes = engine::SceneManager::Instance();
    engine::GameObject* root = transform()->root()->gameObject();
    for (engine::GameObject* other : scenes.roots()) {
        if (other != root && other->name == root->name && scenes.IsPersistent(other) && !other->isBeingDestroyed()) {
            // Must be followed by the return: this component goes with its root.
            engine::Engine::Get().DestroyImmediate(root);
            return;
        }
    }
    scenes.DontDestroyOnLoad(root);
}

}  // namespace game
