#include "game/menus/InGameController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AppFocus.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/menus/PausePopupController.h"
#include "game/screens/AssetsController.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace game {

namespace {

// A float as the HUD prints it: at most 7 significant digits, whole numbers without a point.
std::string General(float value) {
    // + 0.0f: a rounded -0.4 reads "0", not "-0".
    const float v = value + 0.0f;
    // Whole numbers under 10^7 come out of "%.7g" as their digits alone; the distance is one
    // every step.
    if (v > -1e7f && v < 1e7f && static_cast<float>(static_cast<int32_t>(v)) == v)
        return std::to_string(static_cast<int32_t>(v));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(v));
    return buffer;
}

}  // namespace

void InGameController::Reflect(engine::TypeBuilder<InGameController>& t) {
    t.Field("distanceRunText", &InGameController::distanceRunText);
    t.Field("coinsText", &InGameController::coinsText);
    t.Field("coinsMultiplicatorText", &InGameController::coinsMultiplicatorText);
    t.Field("specialPowerBar", &InGameController::specialPowerBar);
    t.Field("specialButton", &InGameController::specialButton);
    t.Method("HandleonCoinCollect", &InGameController::HandleonCoinCollect);
    t.Method("HandleonDistanceChanged", &InGameController::HandleonDistanceChanged);
    t.Method("UpdateSpecialPowerBar", &InGameController::UpdateSpecialPowerBar);
    t.Method("UpdateSpecialButtonActive", &InGameController::UpdateSpecialButtonActive);
    t.Method("OnApplicationFocus", &InGameController::OnApplicationFocus);
}

void InGameController::Awake() {
    PlayerController::onDistanceChanged.Add(this, &InGameController::HandleonDistanceChanged);
    PlayerController::onCoinCollect.Add(this, &InGameController::HandleonCoinCollect);
    if (engine::Engine::Get().renderEnabled) PlayerController::onCoinCollect.Add(this, &InGameController::PopCoinCounter);
    PlayerController::onUseSpecialPower.Add(this, &InGameController::UpdateSpecialPowerBar);
    PlayerController::onSpecialButtonActive.Add(this, &InGameController::UpdateSpecialButtonActive);
    engine::AppFocus::onFocusChanged.Add(this, &InGameController::OnApplicationFocus);
    HandleonCoinCollect();
}

void InGameController::Start() {
    GenericInterfaceController::Start();
    UpdateSpecialPowerBar(PlayerController::totalTimeForSpecialPower);
    // Once more: a level controller made after the HUD zeroes the total after Awake wrote it.
    HandleonCoinCollect();
}

void InGameController::OnDestroy() {
    GenericInterfaceController::OnDestroy();
    PlayerController::onDistanceChanged.Remove(this, &InGameController::HandleonDistanceChanged);
    PlayerController::onCoinCollect.Remove(this, &InGameController::HandleonCoinCollect);
    if (engine::Engine::Get().renderEnabled) PlayerController::onCoinCollect.Remove(this, &InGameController::PopCoinCounter);
    PlayerController::onUseSpecialPower.Remove(this, &InGameController::UpdateSpecialPowerBar);
    PlayerController::onSpecialButtonActive.Remove(this, &InGameController::UpdateSpecialButtonActive);
    engine::AppFocus::onFocusChanged.Remove(this, &InGameController::OnApplicationFocus);
}

void InGameController::HandleonCoinCollect() {
    if (engine::Text* text = coinsText.Get()) text->text = " :" + General(std::floor(LevelController::coinsPerLevel));
}

void InGameController::PopCoinCounter() {
    engine::Text* text = coinsText.Get();
    if (!text) return;
    text->rectTransform()->SetLocalScale(glm::vec3(1.35f));
    engine::TweenParams pop;
    pop.time = 0.2f;
    pop.ease = engine::Ease::OutQuad;
    pop.realTime = true;
    engine::Tweens::ScaleTo(text->gameObject(), glm::vec3(1.0f), pop);
}

void InGameController::HandleonDistanceChanged(float currentDistance) {
    // Every physics step: a text that already reads the number is left as it is.
    Show(coinsMultiplicatorText.Get(), "", PlayerController::coinsMultiplicator, shownMultiplicator_);
    // Halves go to the even neighbour (the default rounding mode).
    Show(distanceRunText.Get(), "DIST:", std::nearbyint(currentDistance), shownDistance_);
}

void InGameController::Show(engine::Text* text, const char* prefix, float value, Shown& shown) {
    if (!text) return;
    // Equal floats print alike (the two zeros too, see General).
    if (shown.valid && value == shown.value && text->text == shown.text) return;
    text->text = prefix + General(value);
    shown = {true, value, text->text};
}

void InGameController::UpdateSpecialPowerBar(float value) {
    engine::RectTransform* bar = specialPowerBar.Get();
    if (!bar) return;
    float ratio = value / PlayerController::totalTimeForSpecialPower;
    if (ratio < 0.0f) ratio = 0.0f;
    // No capacity gives no ratio (0/0, x/0): an empty bar rather than a NaN or endless one.
    if (!std::isfinite(ratio)) ratio = 0.0f;
    bar->SetLocalScale({ratio, 1.0f, 1.0f});
}

void InGameController::UpdateSpecialButtonActive(bool value) {
    if (engine::Button* button = specialButton.Get()) button->interactable = value;
}

void InGameController::PerformClickActions(engine::GameObject* button) {
    if (!button) return;
    if (button->name == "PauseButton_InGame") {
        PausePopupController::HoldRun();
        LoadPopup(PopupNames::PausePopup);
    }
}

void InGameController::Update() {
    if (!engine::AppFocus::focused() && engine::Time::timeScale() > 0.0f) OnApplicationFocus(false);
}

void InGameController::OnApplicationFocus(bool focused) {
    // Not behind another popup (the game-over popup leaves the HUD's buttons on).
    if (!focused && !AssetsController::TopPopup()) GoBack();
}

}  // namespace game
