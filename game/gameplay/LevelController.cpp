/*
 * Runs a level from its start to the hero's death. Awake claims the static instance, subscribes
 * GameOver to the death event and zeroes the coin count, while a routine gathers the controllers,
 * camera and interface that GameOver uses. On death the coins are banked and saved before
 * achievements are submitted, the camera stops following and the popup is loaded. Pausing works
 * apart from this, through the engine's time scale.
 */
#include "game/gameplay/LevelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SmoothFollow.h"
#include "game/gameplay/PlayerController.h"
#include "game/screens/AssetsController.h"
#include "game/screens/PopupNames.h"
#include "game/services/SocialHandler.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace game {

using engine::GameObject;

namespace {

// Coins banked since the application started → achievement index.
constexpr std::array<std::pair<int32_t, int>, 3> kMoneyAchievements{{{5000, 0}, {30000, 1}, {90000, 2}}};

}  // namespace

void LevelController::Reflect(engine::TypeBuilder<LevelController>& t) {
    t.Field("mainCamera", &LevelController::mainCamera);
    t.Static("coinsPerLevel", &LevelController::coinsPerLevel);
    t.Static("instance", &LevelController::instance);
    t.Field("saveController", &LevelController::saveController);
    t.Field("assetsController", &LevelController::assetsController);
    t.Field("socialHandler", &LevelController::socialHandler);
    t.Field("inGameInterface", &LevelController::inGameInterface);
    t.Method("GameOver", &LevelController::GameOver);
    t.Method("PauseGame", &LevelController::PauseGame);
    t.Method("ResumeGame", &LevelController::ResumeGame);
}

void LevelController::Awake() {
    // A second controller stops here: it neither subscribes nor resets the coins of the one in
    // charge.
    if (instance && instance.Get() != this) return;
    instance = this;
    PlayerController::onPlayerDeath.Add(this, &LevelController::GameOver);
    // Static, so it would otherwise carry over the last level's coins.
    coinsPerLevel = 0.0f;
    StartCoroutine(SetUp());
}

void LevelController::Start() { socialHandler = SocialHandler::Of(GameController::current.Get()); }

void LevelController::OnDestroy() { PlayerController::onPlayerDeath.Remove(this, &LevelController::GameOver); }

engine::Routine LevelController::SetUp() {
    co_await engine::EndOfFrame{};
    // Read once, after the first frame has ended; if it is null then, both controllers keep the
    // values they had.
    if (GameController* gc = GameController::current.Get()) {
        saveController = gc->GetSaveController();
        assetsController = gc->GetAssetsController();
    }
    mainCamera = GameObject::Find("Camera");
    // A find inside the loop is still followed by a frame's wait, and the interface is looked for
    // only after the camera is found.
    while (!mainCamera) {
        mainCamera = GameObject::Find("Camera");
        co_await engine::NextFrame{};
    }
    inGameInterface = GameObject::Find("InGame");
    while (!inGameInterface) {
        inGameInterface = GameObject::Find("InGame");
        co_await engine::NextFrame{};
    }
}

void LevelController::GameOver() {
    // The whole coins; a float that a run pushed past 32 bits banks as much as money holds.
    const float coins = std::isfinite(coinsPerLevel) ? coinsPerLevel : 0.0f;
    // Clamped as a double, which holds 2147483647 exactly where a float would round it up to
    // 2147483648. 12.9 coins bank 12, a negative count banks 0.
    const auto banked = static_cast<int64_t>(std::clamp<double>(coins, 0.0, std::numeric_limits<int32_t>::max()));
    if (SaveController* save = saveController.Get()) {
        // Added in 64 bits, so the sum cannot overflow before ClampMoney gets it.
        save->money = SaveController::ClampMoney(int64_t{save->money} + banked);
        save->collectedMoney = SaveController::ClampMoney(int64_t{save->collectedMoney} + banked);
        save->SaveData();
        // The comparison is strict and runs on each death: a total of 5000 submits nothing, 30001
        // submits indices 0 and 1.
        for (const auto& [threshold, index] : kMoneyAchievements)
            if (save->collectedMoney > threshold)
                if (SocialHandler* social = socialHandler.Get()) social->SubmitAchiev(index);
    }
    // The coin count is not cleared here, so staying subscribed would bank it again on another
    // death event.
    PlayerController::onPlayerDeath.Remove(this, &LevelController::GameOver);
    StopFollowCamera();
    if (AssetsController* loader = assetsController.Get()) loader->LoadPopup(PopupNames::GameOverPopup, inGameInterface.Get());
}

void LevelController::StopFollowCamera() {
    GameObject* camera = mainCamera.Get();
    if (!camera) return;
    if (auto* follow = camera->GetComponent<engine::SmoothFollow>()) follow->SetEnabled(false);
}

void LevelController::PauseGame() { engine::Time::SetTimeScale(0.0f); }

void LevelController::ResumeGame() { engine::Time::SetTimeScale(1.0f); }

}  // namespace game
