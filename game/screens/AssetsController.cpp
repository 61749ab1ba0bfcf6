/*
 * Drives a load as a chain of handlers on the cover's events. Once the cover is closed, the
 * positive event starts the scene or screen load; once it has opened again, the negative event
 * runs a completion step that clears the template cache and raises onInterfaceWasLoaded. With
 * automatic transition off, the chain stops behind the closed cover, raises
 * onMiddleTransitionReached and waits for ContinueLevelTransition. Popups go without the cover and
 * are placed straight on the main canvas.
 */
#include "game/screens/AssetsController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/GenericInterfaceController.h"
#include "game/screens/GenericPopup.h"
#include "game/screens/LoadingAnimationManager.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

namespace game {

using engine::GameObject;
using engine::Log;

void AssetsController::Reflect(engine::TypeBuilder<AssetsController>& t) {
    t.Static("isLoading", &AssetsController::isLoading);
    t.Static("currentInterface", &AssetsController::currentInterface);
    t.Field("loadingAnimation", &AssetsController::loadingAnimation);
    t.Field("levelToLoad", &AssetsController::levelToLoad);
    t.Field("interfaceToLoad", &AssetsController::interfaceToLoad);
    t.Field("interfaceToDestroy", &AssetsController::interfaceToDestroy);
    t.Field("saveController", &AssetsController::saveController);
    t.Field("loadInterface", &AssetsController::loadInterface);
    t.Field("continueTransition", &AssetsController::continueTransition);
    t.Method("ContinueLevelTransition", &AssetsController::ContinueLevelTransition);
}

void AssetsController::Start() {
    Cover();
    // May find no controller yet; LoadNewScene looks again when it needs the level number.
    if (GameController* gc = GameController::current.Get()) saveController = gc->GetSaveController();
}

LoadingAnimationManager* AssetsController::Cover() {
    // A load asked for before the start-up step still gets its cover driver.
    if (!loadingAnimation) loadingAnimation = gameObject()->AddComponent<LoadingAnimationManager>();
    return loadingAnimation.Get();
}

void AssetsController::OnEnable() {
    // A finished scene load is heard only while this component is enabled; otherwise the chain
    // would stop behind the closed cover.
    engine::SceneManager::Instance().sceneLoaded.Add(this, &AssetsController::OnLevelFinishedLoading);
}

void AssetsController::OnDisable() {
    engine::SceneManager::Instance().sceneLoaded.Remove(this, &AssetsController::OnLevelFinishedLoading);
}

void AssetsController::TriggerMiddleTransitionReachedEvent() {
    if (!onMiddleTransitionReached.empty()) onMiddleTransitionReached.Raise();
}

void AssetsController::TriggerInterfaceWasLoadedEvent(InterfacesName currentLoadedScreen) {
    // Without listeners the flag is left as it is, which is why the completion steps clear it
    // themselves before calling this.
    if (onInterfaceWasLoaded.empty()) return;
    // Cleared before the raise: a listener may start the next scene load, which sets the flag
    // again, and clearing it afterwards would wipe that.
    isLoading = false;
    onInterfaceWasLoaded.Raise(currentLoadedScreen);
}

void AssetsController::TriggerPopupWasClosedEvent(GameObject* parent) {
    if (onPopupWasClosed.empty()) return;
    isLoading = false;
    onPopupWasClosed.Raise(parent);
}

void AssetsController::LoadNewScene(SceneNames scene, bool autoTransition) {
    isLoading = true;
    // Input is cut before the cover starts to move, so the old screen takes no more clicks during
    // the transition. BackKeyHandler reads the same canvas flag.
    SetMainCanvasInteractable(false);
    if (GenericInterfaceController* screen = currentInterface.Get()) screen->Disable();
    Cover()->StartInterfaceTransition();
    if (scene == SceneNames::Game) {
        if (!saveController && GameController::current) saveController = GameController::current->GetSaveController();
        // A saved level of 3 loads "Level_3"; without a save controller it is "Level_1". Scenes
        // other than Game are loaded by their enum name.
        const int32_t level = saveController ? saveController->currentLevel : 1;
        levelToLoad = "Level_" + std::to_string(level);
    } else {
        levelToLoad = engine::EnumName(scene);
    }
    continueTransition = autoTransition;
    Cover()->onPositiveTransitionDone.Add(this, &AssetsController::BeginLoadingLevelProcess);
}

void AssetsController::BeginLoadingLevelProcess() {
    // The time scale is global, so a value left by the old scene would carry over into the new
    // one.
    engine::Time::SetTimeScale(1.0f);
    engine::Device::Current().SetActivityIndicator(true);
    // The engine logs a scene it cannot find; the load then goes on without it.
    const bool requested = engine::SceneManager::Instance().LoadScene(levelToLoad);
    // Left subscribed, this step would run again the next time the cover closes and load the scene
    // once more.
    Cover()->onPositiveTransitionDone.Remove(this, &AssetsController::BeginLoadingLevelProcess);
    if (requested) return;
    // No scene load is under way to wait for, so the chain is finished from here. Dropping
    // loadInterface makes ContinueLevelTransition open the cover over the old scene instead of
    // building a screen in it, whatever continueTransition says.
    isLoading = false;
    engine::Device::Current().SetActivityIndicator(false);
    sceneMissing_ = true;
    loadInterface = false;
    ContinueLevelTransition();
}

void AssetsController::OnLevelFinishedLoading(const std::string&) {
    isLoading = false;
    Log::Info("LEVEL LOADED");
    engine::Device::Current().SetActivityIndicator(false);
    // Comes before the transition goes on, so the controller has been set up for the new scene
    // when a screen is built or a listener runs.
    if (GameController* gc = GameController::current.Get()) gc->ReinitializeEveryScene();
    if (continueTransition) ContinueLevelTransition();
    else TriggerMiddleTransitionReachedEvent();
}

void AssetsController::ContinueLevelTransition() {
    if (loadInterface) {
        // Spent before use: if the chain stops again after the screen is built, the next call
        // takes the other branch and opens the cover.
        loadInterface = false;
        BeginLoadingInterfaceProcess();
    } else {
        Cover()->ContinueInterfaceTransition();
    }
    Cover()->onNegativeTransitionDone.Add(this, &AssetsController::LoadingLevelComplete);
}

void AssetsController::LoadingLevelComplete() {
    isLoading = false;
    Cover()->onNegativeTransitionDone.Remove(this, &AssetsController::LoadingLevelComplete);
    ReleaseUnusedAssets();
    // Reads and clears the mark in one step, so it serves this load only. LoadNewScene had blocked
    // the canvas and the old screen, and both are still in use here.
    if (std::exchange(sceneMissing_, false)) {
        SetMainCanvasInteractable(true);
        if (GenericInterfaceController* screen = currentInterface.Get()) screen->Enable();
    }
    TriggerInterfaceWasLoadedEvent(interfaceToLoad);
}

void AssetsController::LoadNewInterface(InterfacesName screen, GameObject* _interfaceToDestroy, bool autotransition) {
    // Log readers match these numbered lines, the screen's name right after the text.
    Log::Info("1 LoadNewInterface{}", engine::EnumName(screen));
    Cover()->StartInterfaceTransition();
    interfaceToLoad = screen;
    // Only remembered for now: the old screen stays until the cover hides it. Null means that
    // nothing is destroyed.
    interfaceToDestroy = _interfaceToDestroy;
    continueTransition = autotransition;
    Cover()->onPositiveTransitionDone.Add(this, &AssetsController::BeginLoadingInterfaceProcess);
}

void AssetsController::LoadInterface(InterfacesName screen, GameObject* _interfaceToDestroy, bool autotransition) {
    LoadNewInterface(screen, _interfaceToDestroy, autotransition);
}

// Runs from the cover's event or straight from ContinueLevelTransition; in the second case the
// cover is already closed and there may be no subscription to remove.
void AssetsController::BeginLoadingInterfaceProcess() {
    Cover()->onPositiveTransitionDone.Remove(this, &AssetsController::BeginLoadingInterfaceProcess);
    if (GameObject* old = interfaceToDestroy.Get()) engine::Engine::Get().Destroy(old);
    const std::string name = engine::EnumName(interfaceToLoad);
    // A missing template is logged by the engine; the cover still leaves.
    if (GameObject* screen = engine::SceneManager::Instance().Instantiate("Screens/" + name)) screen->name = name;
    if (continueTransition) ContinueInterfaceTransition();
    else TriggerMiddleTransitionReachedEvent();
}

void AssetsController::ContinueInterfaceTransition() {
    Cover()->ContinueInterfaceTransition();
    // Completion waits for the cover to be gone, so the new screen's buttons do not come alive
    // underneath it.
    Cover()->onNegativeTransitionDone.Add(this, &AssetsController::LoadingInterfaceComplete);
}

void AssetsController::LoadingInterfaceComplete() {
    isLoading = false;
    Log::Info("5 LoadingInterfaceComplete");
    Cover()->onNegativeTransitionDone.Remove(this, &AssetsController::LoadingInterfaceComplete);
    ReleaseUnusedAssets();
    Log::Info("{}", std::string(65, '-'));  // the separator line is part of the game's log: kept
    TriggerInterfaceWasLoadedEvent(interfaceToLoad);
}

// Joins the two chains: the scene loads first, then loadInterface makes ContinueLevelTransition
// build the screen behind the same cover. The scene goes by its enum name, with no level number
// added.
void AssetsController::LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition) {
    Cover()->StartInterfaceTransition();
    levelToLoad = engine::EnumName(scene);
    interfaceToLoad = screen;
    continueTransition = autotransition;
    loadInterface = true;
    Cover()->onPositiveTransitionDone.Add(this, &AssetsController::BeginLoadingLevelProcess);
}

void AssetsController::LoadPopup(PopupNames popUp, GameObject* lastInterface) {
    const std::string name = engine::EnumName(popUp);
    GameObject* popup = engine::SceneManager::Instance().Instantiate("Popups/" + name);
    if (!popup) {
        // Nothing to wait for: the screen that asked gets its buttons back at once.
        TriggerPopupWasClosedEvent(lastInterface);
        return;
    }
    popup->name = name;
    // The popup is told which screen opened it, since that object is what onPopupWasClosed has to
    // carry for the screen to know itself.
    if (auto* generic = popup->GetComponent<GenericPopup>()) generic->SetLastInterf(lastInterface);
    else Log::Error("{} has no popup component", popup->ToString());
    GameController* gc = GameController::current.Get();
    if (engine::Canvas* main = gc ? gc->GetCanvas() : nullptr) popup->transform().SetParent(main->transform(), true);
    // Above the screen from the first drawn frame; its start-up slides it in from there.
    if (auto* generic = popup->GetComponent<GenericPopup>()) generic->PlaceAboveScreen();
}

GenericPopup* AssetsController::TopPopup() {
    GameController* gc = GameController::current.Get();
    engine::Canvas* main = gc ? gc->GetCanvas() : nullptr;
    if (!main) return nullptr;
    const engine::Transform* canvas = main->transform();
    // Later siblings are drawn over earlier ones, so the search runs from the last child and the
    // first active popup is the top one. Only direct children of the canvas are looked at.
    for (int i = canvas->childCount() - 1; i >= 0; --i) {
        const GameObject* child = canvas->GetChild(i)->gameObject();
        if (!child->activeInHierarchy()) continue;
        if (auto* popup = child->GetComponent<GenericPopup>()) return popup;
    }
    return nullptr;
}

void AssetsController::SetMainCanvasInteractable(bool value) {
    GameController* gc = GameController::current.Get();
    engine::Canvas* main = gc ? gc->GetCanvas() : nullptr;
    if (!main) return;
    // One flag on the canvas root covers the screens and popups below it; without a CanvasGroup
    // the call changes nothing.
    if (auto* group = main->gameObject()->GetComponent<engine::CanvasGroup>()) group->interactable = value;
}

void AssetsController::ReleaseUnusedAssets() {
    // Parsed templates are the loaded assets nothing refers to once built; they are read
    // again on their next use.
    engine::SceneLoader::ClearCache();
}

}  // namespace game
