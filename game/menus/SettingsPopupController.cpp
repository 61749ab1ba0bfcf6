/*
 * Runs the switches of the settings popup. A click flips the live state first, then writes the
 * result to the settings store for the sound switches, and finally redraws the toggles from the
 * live state rather than from the click. ApplyStoredSoundStates goes the other way, bringing a
 * sound controller into line with the store.
 */
#include "game/menus/SettingsPopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundController.h"
#include "game/services/Analytics.h"
#include "game/shell/GameController.h"

#include <string>

namespace game {

using engine::GameObject;

namespace {

constexpr const char* kFxKey = "fxOn";
constexpr const char* kMusicKey = "musicOn";

const glm::vec4 kOnColor{0.18f, 0.8f, 0.44f, 1.0f};
const glm::vec4 kOffColor{0.5f, 0.55f, 0.55f, 1.0f};
// Distance of the knob from its anchor to either side: x is 45 when on and -45 when off.
constexpr float kKnobTravel = 45.0f;

SoundController* Sound() {
    GameController* gc = GameController::current.Get();
    return gc ? gc->GetSoundController() : nullptr;
}

void Store(const char* key, bool on) {
    if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->SetInt(key, on ? 1 : 0);
}

// Depth-first search at any depth below `t`, which must not be null. A child's own name is tested
// before its descendants, and the first match wins, so toggle names should be unique within the
// popup.
engine::Transform* FindBelow(engine::Transform* t, const std::string& name) {
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->gameObject()->name == name) return child;
        if (engine::Transform* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

// Stored switch state; true when nothing is stored.
bool Stored(const engine::SettingsStore& store, const char* key) { return store.GetInt(key, 1) != 0; }

}  // namespace

void SettingsPopupController::Start() {
    GenericPopup::Start();
    RefreshToggles();
}

void SettingsPopupController::PerformClickActions(GameObject* button) {
    GenericPopup::PerformClickActions(button);
    if (!button) return;
    if (button->name == "CloseButton_SettingsPopup") ClosePopup();
    if (button->name == "FxToggle_SettingsPopup") ToggleFx();
    if (button->name == "MusicToggle_SettingsPopup") ToggleMusic();
    if (button->name == "AnalyticsToggle_SettingsPopup") ToggleAnalytics();
}

void SettingsPopupController::ApplyStoredSoundStates(SoundController* sound) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!sound || !store) return;
    // The sound controller offers a flip, not a setter, so it is called just when the two states
    // differ. With 0 stored and fxOn true it flips once; with 0 stored and fxOn false a flip would
    // turn the effects back on.
    if (Stored(*store, kFxKey) != sound->fxOn) sound->ChangeFxState();
    if (Stored(*store, kMusicKey) != sound->musicOn) sound->ChangeMusicState();
}

void SettingsPopupController::ToggleFx() {
    SoundController* sound = Sound();
    if (!sound) return;
    sound->ChangeFxState();
    // Stores the state after the flip, so the store follows what the controller really holds.
    Store(kFxKey, sound->fxOn);
    RefreshToggles();
}

void SettingsPopupController::ToggleMusic() {
    SoundController* sound = Sound();
    if (!sound) return;
    sound->ChangeMusicState();
    Store(kMusicKey, sound->musicOn);
    RefreshToggles();
}

void SettingsPopupController::ToggleAnalytics() {
    Analytics::SetEnabled(!Analytics::IsEnabled());
    RefreshToggles();
}

void SettingsPopupController::RefreshToggles() {
    // Without a sound controller the two sound switches keep their present look, while the
    // analytics switch is still refreshed.
    if (const SoundController* sound = Sound()) {
        ShowToggle("FxToggle_SettingsPopup", sound->fxOn);
        ShowToggle("MusicToggle_SettingsPopup", sound->musicOn);
    }
    ShowToggle("AnalyticsToggle_SettingsPopup", Analytics::IsEnabled());
}

// A switch is a track with a "Knob" and a "State" label; on: green, knob right, "ON".
void SettingsPopupController::ShowToggle(const char* name, bool on) {
    engine::Transform* toggle = FindBelow(transform(), name);
    if (!toggle) return;
    if (auto* track = toggle->gameObject()->GetComponent<engine::Image>()) track->color = on ? kOnColor : kOffColor;
    // The anchored position belongs to RectTransform, so a knob with a plain transform is left
    // where it is.
    if (engine::Transform* knob = toggle->Find("Knob"))
        if (auto* rt = dynamic_cast<engine::RectTransform*>(knob))
            rt->SetAnchoredPosition({on ? kKnobTravel : -kKnobTravel, 0.0f});
    if (engine::Transform* state = toggle->Find("State"))
        if (auto* text = state->gameObject()->GetComponent<engine::Text>()) text->text = on ? "ON" : "OFF";
}

}  // namespace game
