/*
 * Fills the results once in Start from the static totals of the run, then compares them with the
 * saved records of the current level and stores those that were beaten. A click on restart or menu
 * goes through LeaveTo, which either loads the next scene at once or shows an interstitial whose
 * closing callback does the load. The callback receives only the advertiser, so the choice travels
 * in the restart field and must be set before the advert is shown.
 */
#include "game/menus/GameOverPopupController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/AssetsController.h"
#include "game/services/Advertising.h"
#include "game/services/GameServices.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

using engine::GameObject;
using engine::Log;

namespace {

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetActive(GameObject* obj, bool value) {
    if (obj) obj->SetActive(value);
}

// A whole-number float as a record entry, held inside the integer range.
int32_t ToRecord(float whole) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0 instead of
    // reaching the cast.
    if (!(whole > 0.0f)) return 0;
    // As a float the int32_t maximum rounds up to 2147483648, so >= catches every value the cast
    // could not hold; the next float below, 2147483520, still fits.
    if (whole >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}

}  // namespace

void GameOverPopupController::Reflect(engine::TypeBuilder<GameOverPopupController>& t) {
    t.Field("coinsText", &GameOverPopupController::coinsText);
    t.Field("totalCoinsText", &GameOverPopupController::totalCoinsText);
    t.Field("distanceText", &GameOverPopupController::distanceText);
    t.Field("scoreText", &GameOverPopupController::scoreText);
    t.Field("saveController", &GameOverPopupController::saveController);
    t.Field("imageForHighScore", &GameOverPopupController::imageForHighScore);
    t.Field("starForXP", &GameOverPopupController::starForXP);
    t.Field("starForDistance", &GameOverPopupController::starForDistance);
    t.Field("tipsText", &GameOverPopupController::tipsText);
    t.Field("restart", &GameOverPopupController::restart);
    t.Method("InterstitialClosed", &GameOverPopupController::InterstitialClosed);
}

std::string GameOverPopupController::FormatGeneral(float value) {
    char buf[32];
    // 1234567 prints as it stands, while 12345678 has too many digits and prints as 1.234568e+07.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

float GameOverPopupController::RoundDistance(float distance) {
    // floor goes down for negative values too, so the fraction is never below zero.
    const float lower = std::floor(distance);
    const float fraction = distance - lower;
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    // Exactly half: 2.5 has the even lower neighbour 2 and stays there, 3.5 has the odd 3 and goes
    // up to 4.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

void GameOverPopupController::Awake() {
    const auto& tips = LevelsSettings::tipsOnLoading;
    SetText(tipsText.Get(), tips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(tips.size())))]);
}

void GameOverPopupController::Start() {
    GenericPopup::Start();
    // The record marks start hidden whatever the layout says; only a beaten record below turns
    // them on.
    SetActive(imageForHighScore.Get(), false);
    SetActive(starForXP.Get(), false);
    SetActive(starForDistance.Get(), false);
    // When a GameController exists, its save controller replaces the one set through the field.
    if (GameController* gc = GameController::current.Get()) saveController = gc->GetSaveController();

    // Coins are cut down but the distance is rounded: 12.7 shows as 12 coins, or as a distance of
    // 13. The same whole numbers are later compared with the records.
    const float coins = std::floor(LevelController::coinsPerLevel);
    const float distance = RoundDistance(PlayerController::distancePlayerRun);
    SetText(coinsText.Get(), FormatGeneral(coins));
    SaveController* save = saveController.Get();
    if (save) SetText(totalCoinsText.Get(), std::to_string(save->money));
    SetText(distanceText.Get(), FormatGeneral(distance));
    SetText(scoreText.Get(), std::to_string(PlayerController::score));
    // Checked only after the texts are filled, so the run's own numbers still appear without a
    // save.
    if (!save) {
        Log::Error("{}: no progress record; records not checked", ToString());
        return;
    }

    const int32_t level = save->currentLevel;
    auto inRange = [level](const std::vector<int32_t>& record) {
        return level >= 0 && static_cast<size_t>(level) < record.size();
    };
    // Both arrays must reach the level before either is used, so one that is too short leaves both
    // records untouched.
    if (!inRange(save->highScoreXP) || !inRange(save->highScoreDistance)) {
        Log::Error("{}: no records for level {}", ToString(), level);
        return;
    }
    const auto index = static_cast<size_t>(level);
    // Equalling a record is not enough, so a run with 0 coins against a record of 0 lights no star
    // and saves nothing.
    if (coins > static_cast<float>(save->highScoreXP[index])) {
        SetActive(imageForHighScore.Get(), true);
        SetActive(starForXP.Get(), true);
        save->highScoreXP[index] = ToRecord(coins);
        save->SaveData();
    }
    // Judged apart from the coins: either record alone shows the shared image, and each has its
    // own star.
    if (distance > static_cast<float>(save->highScoreDistance[index])) {
        SetActive(imageForHighScore.Get(), true);
        SetActive(starForDistance.Get(), true);
        save->highScoreDistance[index] = ToRecord(distance);
        save->SaveData();
    }
}

void GameOverPopupController::PerformClickActions(GameObject* button) {
    GenericPopup::PerformClickActions(button);
    if (!button) return;
    const std::string& name = button->name;
    if (name == "RestartButton_GameOverPopup") LeaveTo(true);
    if (name == "MenuButton_GameOverPopup") LeaveTo(false);
    if (name == "LeaderBoard_GameOverPopup") GameServices::ShowLeaderboardView();
    if (name == "Achievement_GameOverPopup") GameServices::ShowAchievementsView();
}

void GameOverPopupController::LeaveTo(bool toGame) {
    restart = toGame;
    // With an advert ready nothing is loaded here; the scene change waits for InterstitialClosed.
    if (Advertising::IsInterstitialAvailable()) {
        Advertising::ShowInterstitial(this, &GameOverPopupController::InterstitialClosed);
        return;
    }
    LoadTarget();
}

void GameOverPopupController::InterstitialClosed(std::string advertiser) {
    LoadTarget();
    if (Advertising::debug()) {
        const std::string line = "Interstitial closed from: " + advertiser + " -> Resume Game ";
        Log::Info("{}", line);
        Advertising::DebugWrite(line);
    }
}

void GameOverPopupController::LoadTarget() {
    // The lookup runs only while the reference is empty. If there is still no loader afterwards,
    // the click changes no scene.
    if (!assetsController && GameController::current) assetsController = GameController::current->GetAssetsController();
    if (AssetsController* loader = assetsController.Get())
        loader->LoadNewScene(restart ? SceneNames::Game : SceneNames::Upgrade, true);
}

}  // namespace game
