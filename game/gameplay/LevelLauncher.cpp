/*
 * Hooks the scene manager's load event, attaches a launcher component to the game controller's
 * object, and from there loads the game scene. Control passes from Install to OnSceneLoaded, then
 * to Start, which subscribes to the assets controller, and through AllWasLoaded to the Launch
 * coroutine. The stage number travels from the options to the component's field and then to the
 * save controller.
 */
#include "game/gameplay/LevelLauncher.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/AssetsController.h"
#include "game/screens/SceneNames.h"
#include "game/shell/GameController.h"
#include "game/shell/GameOptions.h"
#include "game/shell/SaveController.h"

namespace game {

void LevelLauncher::Reflect(engine::TypeBuilder<LevelLauncher>& t) {
    t.Field("level", &LevelLauncher::level);
    t.Method("AllWasLoaded", &LevelLauncher::AllWasLoaded);
}

void LevelLauncher::Install() { engine::SceneManager::Instance().sceneLoaded.Add(&LevelLauncher::OnSceneLoaded); }

void LevelLauncher::OnSceneLoaded(const std::string&) {
    // Unsubscribing first makes this a one-time hook, so later scene loads add no second launcher.
    engine::SceneManager::Instance().sceneLoaded.Remove(&LevelLauncher::OnSceneLoaded);
    const int level = GameOptions::Current().level;
    GameController* gc = GameController::current.Get();
    if (level <= 0) return;
    if (!gc) {
        engine::Log::Error("--level {}: the first scene has no game controller", level);
        return;
    }
    gc->gameObject()->AddComponent<LevelLauncher>()->level = level;
}

void LevelLauncher::Start() {
    if (GameController* gc = GameController::current.Get())
        gc->GetAssetsController()->onInterfaceWasLoaded.Add(this, &LevelLauncher::AllWasLoaded);
}

void LevelLauncher::AllWasLoaded(InterfacesName) {
    // Dropped before the coroutine starts, so a later screen announcement cannot start a second
    // launch.
    if (GameController* gc = GameController::current.Get())
        gc->GetAssetsController()->onInterfaceWasLoaded.Remove(this, &LevelLauncher::AllWasLoaded);
    StartCoroutine(Launch());
}

engine::Routine LevelLauncher::Launch() {
    // The title screen takes the same announcement and switches its buttons on first.
    co_await engine::NextFrame{};
    if (GameController* gc = GameController::current.Get()) {
        engine::Log::Info("starting stage {}", level);
        // Must be set before the load: the hero's Start copies currentLevel from the save
        // controller to pick his table rows.
        gc->GetSaveController()->currentLevel = level;
        gc->GetAssetsController()->LoadNewScene(SceneNames::Game, true);
    }
    engine::Engine::Get().Destroy(this);
}

}  // namespace game
