#include "game/screens/BackKeyHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/AssetsController.h"
#include "game/screens/GenericInterfaceController.h"
#include "game/screens/GenericPopup.h"
#include "game/services/ServicesOverlay.h"
#include "game/shell/GameController.h"

namespace game {

namespace {

// The loader blocks the main canvas for as long as a scene load runs.
bool MainCanvasBlocked() {
    GameController* gc = GameController::current.Get();
    engine::Canvas* main = gc ? gc->GetCanvas() : nullptr;
    const auto* group = main ? main->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && !group->interactable;
}

}  // namespace

void BackKeyHandler::Reflect(engine::TypeBuilder<BackKeyHandler>& t) { t.Method("GoBack", &BackKeyHandler::GoBack); }

void BackKeyHandler::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) GoBack();
}

void BackKeyHandler::GoBack() {
    if (AssetsController::isLoading || MainCanvasBlocked()) return;
    if (ServicesOverlay* card = ServicesOverlay::Topmost()) {
        card->Close();
        return;
    }
    // A popup sliding in or out takes the key too: nothing behind it goes back meanwhile.
    if (GenericPopup* popup = AssetsController::TopPopup()) {
        popup->GoBack();
        return;
    }
    if (GenericInterfaceController* screen = AssetsController::currentInterface.Get()) screen->GoBack();
}

}  // namespace game
