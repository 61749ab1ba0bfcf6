#include "game/screens/LoadingAnimationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/GameController.h"
#include "game/ui/TweenController.h"

namespace game {

using engine::GameObject;

void LoadingAnimationManager::Reflect(engine::TypeBuilder<LoadingAnimationManager>& t) {
    t.Field("tween", &LoadingAnimationManager::tween);
    t.Field("cover", &LoadingAnimationManager::cover);
    t.Field("textureDimensionX", &LoadingAnimationManager::textureDimensionX);
    t.Field("textureDimensionY", &LoadingAnimationManager::textureDimensionY);
    t.Field("timeForTween", &LoadingAnimationManager::timeForTween);
    t.Field("easeAppearing", &LoadingAnimationManager::easeAppearing);
    t.Field("easeDisappearing", &LoadingAnimationManager::easeDisappearing);
    t.Method("GetFinalPositionTween", &LoadingAnimationManager::GetFinalPositionTween);
    t.Method("MakePositiveTransition", &LoadingAnimationManager::MakePositiveTransition);
    t.Method("MakeNegativeTransition", &LoadingAnimationManager::MakeNegativeTransition);
}

void LoadingAnimationManager::TriggerPositiveTransitionDoneEvent() {
    if (!onPositiveTransitionDone.empty()) onPositiveTransitionDone.Raise();
}

void LoadingAnimationManager::TriggerNegativeTransitionDoneEvent() {
    if (!onNegativeTransitionDone.empty()) onNegativeTransitionDone.Raise();
}

void LoadingAnimationManager::StartInterfaceTransition() {
    GameController* gc = GameController::current.Get();
    if (gc) tween = gc->GetTweenController();
    cover = engine::SceneManager::Instance().Instantiate("Loading/LoadingInterface");
    // The main canvas covers the screen, so its pixel rectangle is the screen's.
    const engine::Rect pixels = engine::Canvas::pixelRect();
    const float width = pixels.width;
    const float height = pixels.height;
    engine::Canvas* loadingCanvas = gc ? gc->GetLoadingCanvas() : nullptr;
    if (cover && loadingCanvas) cover->transform().SetParent(loadingCanvas->transform(), false);
    textureDimensionX = width * 0.5f;
    textureDimensionY = height * 0.5f;
    if (!cover || !tween || !loadingCanvas) {
        // No cover to slide (the engine logged the missing template): it counts as arrived.
        Invoke("MakePositiveTransition", 0.0f);
        return;
    }
    // One screen height above the centre, in the loading canvas's units (its scale turns them
    // into pixels), so the cover enters from just above the top edge at any screen size.
    const auto* canvasRect = dynamic_cast<const engine::RectTransform*>(loadingCanvas->transform());
    cover->transform().SetLocalPosition({0.0f, canvasRect ? canvasRect->rect().height : height, 0.0f});
    tween->MakeTween(MoveTween::MoveTo, cover.Get(), textureDimensionX, textureDimensionY, 0.0f, timeForTween,
                     easeAppearing, false, "MakePositiveTransition", gameObject(), 0.0f, "");
}

void LoadingAnimationManager::MakePositiveTransition() { TriggerPositiveTransitionDoneEvent(); }

void LoadingAnimationManager::ContinueInterfaceTransition() { Invoke("GetFinalPositionTween", 0.1f); }

void LoadingAnimationManager::GetFinalPositionTween() {
    if (!tween && GameController::current) tween = GameController::current->GetTweenController();
    if (!cover || !tween) {
        // Gone already (say, with the scene it was left in): the load must still end.
        MakeNegativeTransition();
        return;
    }
    tween->MakeTween(MoveTween::MoveTo, cover.Get(), textureDimensionX, -textureDimensionY, 0.0f, timeForTween,
                     easeDisappearing, false, "MakeNegativeTransition", gameObject(), 0.0f, "");
}

void LoadingAnimationManager::MakeNegativeTransition() {
    TriggerNegativeTransitionDoneEvent();
    if (GameObject* c = cover.Get()) engine::Engine::Get().Destroy(c);
}

}  // namespace game
