/*
 * Lets one carrier object live across scene loads: the first to wake claims current, and a later
 * one destroys itself.
 */
#include "game/services/AdmobControllerScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace game {

void AdmobControllerScript::Reflect(engine::TypeBuilder<AdmobControllerScript>& t) {
    t.Static("current", &AdmobControllerScript::current);
}

void AdmobControllerScript::Awake() {
    if (current && current.Get() != this) {
        engine::Engine::Get().DestroyImmediate(gameObject());
        // Without this return the destroyed copy would take over current.
        return;
    }
    current = this;
    engine::SceneManager::Instance().DontDestroyOnLoad(gameObject());
}

}  // namespace game
