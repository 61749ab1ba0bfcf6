/*
 * Sets up the root controller that outlives scene changes and hands out its sub-controllers. Awake
 * claims the static `current`, adds the sub-controllers to its own object, loads or wipes the
 * saved data and starts the main sound. The getters refill an empty reference on demand, by a
 * lookup for canvases and by adding a component for controllers. Losing focus saves the data, and
 * a short delayed call raises the title screen event.
 */
#include "game/shell/GameController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "game/audio/SoundController.h"
#include "game/screens/AssetsController.h"
#include "game/screens/BackKeyHandler.h"
#include "game/shell/SaveController.h"
#include "game/ui/ButtonsController.h"
#include "game/ui/TweenController.h"

namespace game {

using engine::GameObject;
using engine::Log;

void GameController::Reflect(engine::TypeBuilder<GameController>& t) {
    t.Field("deleteData", &GameController::deleteData);
    t.Field("canvas", &GameController::canvas);
    t.Field("loadingCanvas", &GameController::loadingCanvas);
    t.Field("saveController", &GameController::saveController);
    t.Field("buttonsController", &GameController::buttonsController);
    t.Field("tweenController", &GameController::tweenController);
    t.Field("assetsController", &GameController::assetsController);
    t.Field("soundController", &GameController::soundController);
    t.Static("current", &GameController::current);
    t.Static("soundHolder", &GameController::soundHolder);
    t.Static("mainSoundOnScene", &GameController::mainSoundOnScene);
    t.Method("ReinitializeEveryScene", &GameController::ReinitializeEveryScene);
    t.Method("StartFromAnotherScene", &GameController::StartFromAnotherScene);
    t.Method("OnApplicationFocus", &GameController::OnApplicationFocus);
}

namespace {
// Passes null through, so a failed Find reaches the canvas setters as a null transform and ends in
// their log line.
engine::Transform* TransformOf(GameObject* obj) { return obj ? &obj->transform() : nullptr; }
}  // namespace

void GameController::Awake() {
    // A second controller, as when its scene loads again, leaves before it touches the statics or
    // adds components. If the earlier one no longer exists, the reference is empty and this one
    // takes its place.
    if (current && current.Get() != this) {
        // Gone before any of its siblings or children starts.
        engine::Engine::Get().DestroyImmediate(gameObject());
        return;
    }
    current = this;
    engine::SceneManager::Instance().DontDestroyOnLoad(gameObject());
    mainSoundOnScene = false;
    engine::Device::Current().SetSleepTimeout(-1);
    SetCanvas(TransformOf(GameObject::Find("Canvas")));
    SetLoadingCanvas(TransformOf(GameObject::Find("LoadingCanvas")));

    // Added to this object, the sub-controllers persist across scenes along with it. Each setter
    // keeps a controller it already holds, so the one passed here counts only while the field is
    // empty.
    SetSaveController(gameObject()->AddComponent<SaveController>());
    SetButtonsController(gameObject()->AddComponent<ButtonsController>());
    SetTweenController(gameObject()->AddComponent<TweenController>());
    SetAssetsController(gameObject()->AddComponent<AssetsController>());
    SetSoundController(gameObject()->AddComponent<SoundController>());
    gameObject()->AddComponent<BackKeyHandler>();
    engine::AppFocus::onFocusChanged.Add(this, &GameController::OnApplicationFocus);

    engine::Transform* holder = transform()->Find("SoundHolder");
    soundHolder = holder ? holder->gameObject() : nullptr;
    if (!soundHolder) Log::Error("{}: no child SoundHolder", ToString());

    StartGameController();

    // StartGameController has run since the flag was cleared, so the loop is added only if nothing
    // set the flag in between.
    if (!mainSoundOnScene) {
        mainSoundOnScene = true;
        GetSoundController()->AddLoopSound(soundHolder.Get(), "MainSound", true, true);
    }
}

// Undoes the subscription from Awake, which the static event could otherwise keep after this
// controller is gone.
void GameController::OnDestroy() {
    engine::AppFocus::onFocusChanged.Remove(this, &GameController::OnApplicationFocus);
}

// Mobile systems may end an app in the background without further notice, so progress is written
// as soon as focus goes. Regaining focus does nothing.
void GameController::OnApplicationFocus(bool focused) {
    if (!focused) GetSaveController()->SaveData();
}

// Looks the canvas up again once the old one is gone, as after a scene change. The result is still
// null when no object has that name or it lacks a Canvas.
engine::Canvas* GameController::GetCanvas() {
    if (!canvas) SetCanvas(TransformOf(GameObject::Find("Canvas")));
    return canvas.Get();
}

engine::Canvas* GameController::GetLoadingCanvas() {
    if (!loadingCanvas) SetLoadingCanvas(TransformOf(GameObject::Find("LoadingCanvas")));
    return loadingCanvas.Get();
}

// Adds the component when none is held, so a caller need not wait for Awake. The four getters
// below work the same way.
SaveController* GameController::GetSaveController() {
    if (!saveController) SetSaveController(gameObject()->AddComponent<SaveController>());
    return saveController.Get();
}

ButtonsController* GameController::GetButtonsController() {
    if (!buttonsController) SetButtonsController(gameObject()->AddComponent<ButtonsController>());
    return buttonsController.Get();
}

TweenController* GameController::GetTweenController() {
    if (!tweenController) SetTweenController(gameObject()->AddComponent<TweenController>());
    return tweenController.Get();
}

AssetsController* GameController::GetAssetsController() {
    if (!assetsController) SetAssetsController(gameObject()->AddComponent<AssetsController>());
    return assetsController.Get();
}

SoundController* GameController::GetSoundController() {
    if (!soundController) SetSoundController(gameObject()->AddComponent<SoundController>());
    return soundController.Get();
}

// Overwrites the canvas held so far, unlike the controller setters; a null transform leaves it in
// place.
void GameController::SetCanvas(engine::Transform* canvasTransform) {
    if (!canvasTransform) {
        // No blank before "canvas is null": the log line is kept as the game writes it.
        Log::Info("{}canvas is null", ToString());
        return;
    }
    canvas = canvasTransform->gameObject()->GetComponent<engine::Canvas>();
}

void GameController::SetCanvas(GameObject* canvasObject) { SetCanvas(TransformOf(canvasObject)); }

void GameController::SetLoadingCanvas(engine::Transform* canvasTransform) {
    if (!canvasTransform) {
        Log::Info("{}canvas is null", ToString());
        return;
    }
    loadingCanvas = canvasTransform->gameObject()->GetComponent<engine::Canvas>();
}

// The first controller wins: another one is ignored until the held one is destroyed. The three
// setters below share this rule.
void GameController::SetSaveController(SaveController* controller) {
    if (!saveController) saveController = controller;
}

void GameController::SetButtonsController(ButtonsController* controller) {
    if (!buttonsController) buttonsController = controller;
}

void GameController::SetTweenController(TweenController* controller) {
    if (!tweenController) tweenController = controller;
}

void GameController::SetAssetsController(AssetsController* controller) {
    if (!assetsController) assetsController = controller;
}

void GameController::SetSoundController(SoundController* controller) {
    // Returning early keeps InitializeSoundManager to one call from here for each controller
    // accepted, and keeps null away from it.
    if (soundController || !controller) return;
    soundController = controller;
    controller->InitializeSoundManager(0.8f, 0.2f);
}

// Searches by name even while a canvas is held, so the reference moves to the new scene's canvas.
// The loading canvas is left alone.
void GameController::ReinitializeEveryScene() { SetCanvas(GameObject::Find("Canvas")); }

// With deleteData set, the whole settings store is emptied, not just the progress record, and
// LoadData is not called.
void GameController::LoadGame() {
    if (deleteData) {
        if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->DeleteAll();
        return;
    }
    GetSaveController()->LoadData();
}

void GameController::StartGameController() {
    LoadGame();
    // The string has to match the method name registered in Reflect. The delay lets Awake finish
    // before the title screen event is raised.
    Invoke("StartFromAnotherScene", 0.1f);
}

void GameController::StartFromAnotherScene() {
    GetAssetsController()->TriggerInterfaceWasLoadedEvent(InterfacesName::TitleScreen);
}

}  // namespace game
