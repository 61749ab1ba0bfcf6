/*
 * Drives the title screen: clicks are routed by button name to popups, scenes and outside links.
 * Rate and like are one-time actions, each backed by a flag in the settings store that Awake reads
 * to disable the button on later visits. Start fetches the save controller that Like and
 * SetConsent use, and raises the consent panel until an answer has been recorded.
 */
#include "game/menus/TitleScreenController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/SettingsPopupController.h"
#include "game/services/Advertising.h"
#include "game/services/Analytics.h"
#include "game/services/Links.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

namespace game {

using engine::GameObject;

namespace {

// Index into skinOwned of the skin that the like button grants.
constexpr int32_t kLikeSkin = 2;

void MakeNotInteractable(GameObject* obj) {
    if (!obj) return;
    if (auto* button = obj->GetComponent<engine::Button>()) button->interactable = false;
}

// Counts as set only when the stored value is exactly 1; with no settings store the flag reads as
// not set.
bool FlagSet(const char* key) {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    return store && store->GetInt(key) == 1;
}

void SetFlag(const char* key) {
    if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->SetInt(key, 1);
}

}  // namespace

void TitleScreenController::Reflect(engine::TypeBuilder<TitleScreenController>& t) {
    t.Field("saveController", &TitleScreenController::saveController);
    t.Field("consentPanel", &TitleScreenController::consentPanel);
    t.Method("ShowConsentPanel", &TitleScreenController::ShowConsentPanel);
    t.Method("HideConsentPanel", &TitleScreenController::HideConsentPanel);
    t.Method("SetConsent", &TitleScreenController::SetConsent);
    t.Method("PrivacyPolicyButton", &TitleScreenController::PrivacyPolicyButton);
}

void TitleScreenController::Awake() {
    if (FlagSet("like")) MakeNotInteractable(GameObject::Find("likeButton_TitleScreen"));
    if (FlagSet("rate")) MakeNotInteractable(GameObject::Find("rateButton_TitleScreen"));
}

void TitleScreenController::Start() {
    GameController* gc = GameController::current.Get();
    if (gc) {
        saveController = gc->GetSaveController();
        // Brings the sound switches to their stored states as soon as the title screen starts,
        // without the settings popup having to be opened.
        SettingsPopupController::ApplyStoredSoundStates(gc->GetSoundController());
    }
    if (!Advertising::IsConsentRecorded()) ShowConsentPanel();
    GenericInterfaceController::Start();
}

void TitleScreenController::ShowConsentPanel() { SetConsentPanel(true); }

void TitleScreenController::HideConsentPanel() { SetConsentPanel(false); }

void TitleScreenController::SetConsentPanel(bool shown) {
    engine::CanvasGroup* panel = consentPanel.Get();
    if (!panel) {
        engine::Log::Error("{}: no consent panel", ToString());
        return;
    }
    // The three settings go together: with alpha alone at 0, the unseen panel would still catch
    // clicks meant for the buttons behind it.
    panel->alphaValue = shown ? 1.0f : 0.0f;
    panel->interactable = shown;
    panel->blocksRaycasts = shown;
}

void TitleScreenController::SetConsent(bool consent) {
    // The argument means refusal, so it is inverted on the way: true from the panel becomes
    // SetConsent(false). Initialize follows, so the answer is already in place when advertising
    // starts.
    Advertising::SetConsent(!consent);
    Advertising::Initialize();
    if (SaveController* save = saveController.Get()) save->SaveData();
    HideConsentPanel();
}

void TitleScreenController::PrivacyPolicyButton() { Links::OpenPrivacyPolicy(); }

void TitleScreenController::PerformClickActions(GameObject* button) {
    if (!button) return;
    if (button->name == "SettingsButton_TitleScreen") LoadPopup(PopupNames::SettingsPopup);
    if (button->name == "PlayButton_TitleScreen") LoadNewScene(SceneNames::Upgrade, true);
    if (button->name == "BackButton_TitleScreen") LoadPopup(PopupNames::ExitPopup);
    if (button->name == "rateButton_TitleScreen") Rate(button);
    if (button->name == "likeButton_TitleScreen") Like(button);
}

void TitleScreenController::Rate(GameObject* button) {
    Links::OpenStorePage();
    Analytics::CustomEvent("rateButton");
    // Disabling the button covers the present visit; the flag below covers later ones through
    // Awake.
    MakeNotInteractable(button);
    SetFlag("rate");
}

void TitleScreenController::Like(GameObject* button) {
    Links::OpenSocialPage();
    if (SaveController* save = saveController.Get()) {
        // Index 2 needs at least three entries, so a shorter stored array is reported instead of
        // written past its end.
        if (save->skinOwned.size() > static_cast<size_t>(kLikeSkin)) {
            // In this array 0 means owned, the value the shop's SkinOwned tests for. The skin is
            // granted but not put on, as currentSkin stays unchanged.
            save->skinOwned[kLikeSkin] = 0;
            // Saved at once: the "like" flag below is, and a reward left only in memory
            // would be lost for good if the game ended before the next save.
            save->SaveData();
        } else {
            engine::Log::Error("{}: skinOwned has no skin {}", ToString(), kLikeSkin);
        }
    }
    MakeNotInteractable(button);
    SetFlag("like");
}

}  // namespace game
