/*
 * Runs a popup from its slide in to its removal. Start's routine finds the shared controllers
 * through GameController, lifts the sliding part one canvas height and tweens it to its resting
 * place; the tween then calls EnablePopup by name, which subscribes to the button hub. ClosePopup
 * tweens the part back up and has DestroyPopup called by name, which destroys the object and
 * passes the opening screen to the loader. buttonsOn_ and closing_ mark the span in which the back
 * key works.
 */
#include "game/screens/GenericPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"
#include "game/ui/ButtonsController.h"
#include "game/ui/TweenController.h"

namespace game {

using engine::GameObject;

GenericPopup::~GenericPopup() = default;

void GenericPopup::Reflect(engine::TypeBuilder<GenericPopup>& t) {
    t.Field("buttonsController", &GenericPopup::buttonsController);
    t.Field("assetsController", &GenericPopup::assetsController);
    t.Field("tween", &GenericPopup::tween);
    t.Field("lastInterface", &GenericPopup::lastInterface);
    t.Field("timeForTween", &GenericPopup::timeForTween);
    t.Field("rectTransform", &GenericPopup::rectTransform);
    t.Field("canvas", &GenericPopup::canvas);
    // The slides give EnablePopup and DestroyPopup to MakeTween as strings, so a rename has to
    // change both places.
    t.Method("EnablePopup", &GenericPopup::EnablePopup);
    t.Method("DisablePopup", &GenericPopup::DisablePopup);
    t.Method("ClosePopup", &GenericPopup::ClosePopup);
    t.Method("DestroyPopup", &GenericPopup::DestroyPopup);
}

void GenericPopup::Start() { StartCoroutine(Initialize()); }

// PlaceAboveScreen and Initialize both run it, so neither depends on the other having run. Without
// a GameController, canvas becomes null and the sizing is skipped.
void GenericPopup::FindParts() {
    GameController* gc = GameController::current.Get();
    if (gc) {
        tween = gc->GetTweenController();
        buttonsController = gc->GetButtonsController();
        assetsController = gc->GetAssetsController();
    }
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    engine::Canvas* main = gc ? gc->GetCanvas() : nullptr;
    canvas = main ? dynamic_cast<engine::RectTransform*>(main->transform()) : nullptr;
}

engine::Routine GenericPopup::Initialize() {
    co_await engine::EndOfFrame{};
    FindParts();
    transform()->SetLocalScale(glm::vec3(1.0f));
    SetPositionOfPopup();
    if (canvas) SetSize(canvas->rect().size());
    engine::Transform* sliding = SlidingPart();
    if (TweenController* t = tween.Get())
        t->MakeTween(MoveTween::MoveTo, sliding->gameObject(), restingPosition.x, restingPosition.y, restingPosition.z,
                     timeForTween, engine::Ease::OutCubic, true, "EnablePopup", gameObject(), 0.0f, "");
}

void GenericPopup::PlaceAboveScreen() {
    FindParts();
    transform()->SetLocalScale(glm::vec3(1.0f));
    if (canvas) SetSize(canvas->rect().size());
    SetPositionOfPopup();
}

void GenericPopup::SetLastInterf(GameObject* _parent) { lastInterface = _parent; }

engine::Transform* GenericPopup::SlidingPart() const {
    engine::Transform* root = transform();
    // The panel is taken by index, so it must stay the second child; a popup whose only child is
    // the vignette slides whole.
    if (root->Find("Vignette") && root->childCount() > 1) return root->GetChild(1);
    return root;
}

void GenericPopup::SetPositionOfPopup() {
    engine::Transform* sliding = SlidingPart();
    // Recorded once, because PlaceAboveScreen and Initialize both come here. With a canvas 1080
    // high and a panel at y 20, the first call stores 20 and moves the panel to 1100; reading it
    // again would store 1100 as the resting place.
    if (!restingKnown) {
        restingPosition = sliding == transform() ? glm::vec3(0.0f) : sliding->localPosition();
        restingKnown = true;
    }
    // The root is centred at once so that the vignette covers the screen while the panel is still
    // above it.
    if (sliding != transform()) transform()->SetLocalPosition(glm::vec3(0.0f));
    sliding->SetLocalPosition({restingPosition.x, restingPosition.y + CanvasHeight(), restingPosition.z});
}

void GenericPopup::SetSize(glm::vec2 newSize) {
    engine::RectTransform* rt = rectTransform.Get();
    if (!rt) return;
    const glm::vec2 size = rt->rect().size();
    // The growth is shared out by the pivot, which keeps the pivot point in place: 200 more width
    // with pivot x 0.25 moves the left edge out by 50 and the right edge by 150.
    const glm::vec2 delta = newSize - size;
    const glm::vec2 pivot = rt->pivot();
    rt->SetOffsetMin(rt->offsetMin() - delta * pivot);
    rt->SetOffsetMax(rt->offsetMax() + delta * (glm::vec2(1.0f) - pivot));
}

void GenericPopup::EnablePopup() {
    if (ButtonsController* hub = buttonsController.Get()) hub->onButtonDown.Add(this, &GenericPopup::PerformClickActions);
    SetGroupInteractable(true);
    buttonsOn_ = true;
}

void GenericPopup::DisablePopup() {
    if (ButtonsController* hub = buttonsController.Get())
        hub->onButtonDown.Remove(this, &GenericPopup::PerformClickActions);
    SetGroupInteractable(false);
    buttonsOn_ = false;
}

void GenericPopup::PerformClickActions(GameObject* button) {
    engine::Log::Info("{}", button ? button->name : std::string("null"));
}

void GenericPopup::ClosePopup() {
    // Set before the slide begins, so GoBack does nothing while the popup leaves.
    closing_ = true;
    if (!tween && GameController::current) tween = GameController::current->GetTweenController();
    const float height = CanvasHeight();
    GameObject* moved = gameObject();
    glm::vec3 target{0.0f, height, 0.0f};
    if (engine::Transform* vignette = transform()->Find("Vignette")) {
        // Game time: the fade holds while the game is paused.
        engine::TweenParams fade;
        fade.time = timeForTween;
        if (auto* image = vignette->gameObject()->GetComponent<engine::Image>()) engine::Tweens::FadeTo(image, 0.0f, fade);
        if (auto* image = gameObject()->GetComponent<engine::Image>()) engine::Tweens::FadeTo(image, 0.0f, fade);
        if (transform()->childCount() > 1) {
            moved = transform()->GetChild(1)->gameObject();
            target = {1.0f, height, 0.0f};
        }
    }
    if (TweenController* t = tween.Get())
        t->MakeTween(MoveTween::MoveTo, moved, target.x, target.y, target.z, timeForTween, engine::Ease::InCubic, true,
                     "DestroyPopup", gameObject(), 0.0f, "");
}

void GenericPopup::GoBack() {
    if (!buttonsOn_ || closing_) return;
    const std::string name = BackButtonName();
    if (name.empty()) {
        ClosePopup();
        return;
    }
    // Calls the virtual handler directly, so a subclass treats the key like a click on that
    // button, while the hub's other listeners hear nothing.
    if (GameObject* button = ButtonsController::FindButton(gameObject(), name)) PerformClickActions(button);
    else engine::Log::Warning("{}: no usable button {} to go back with", ToString(), name);
}

// Ends the hub subscription however the popup came to be destroyed.
void GenericPopup::OnDestroy() { DisablePopup(); }

void GenericPopup::DestroyPopup() {
    // The next line still reads members, so this relies on Destroy putting the removal off.
    engine::Engine::Get().Destroy(gameObject());
    if (AssetsController* loader = assetsController.Get()) loader->TriggerPopupWasClosedEvent(lastInterface.Get());
}

void GenericPopup::SetGroupInteractable(bool value) {
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->interactable = value;
}

// Looks the canvas up again when the cached one is not set, as when closing comes before set-up.
// With no canvas it gives 0, which means no lift.
float GenericPopup::CanvasHeight() const {
    if (engine::RectTransform* c = canvas.Get()) return c->rect().height;
    GameController* gc = GameController::current.Get();
    engine::Canvas* main = gc ? gc->GetCanvas() : nullptr;
    auto* rt = main ? dynamic_cast<engine::RectTransform*>(main->transform()) : nullptr;
    return rt ? rt->rect().height : 0.0f;
}

}  // namespace game
