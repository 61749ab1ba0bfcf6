#pragma once

#include "engine/core/Object.h"
#include "game/screens/GenericPopup.h"

#include <string>

namespace engine {
class GameObject;
class Text;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class SaveController;

// The results of a run: coins, currency, distance, score and new per-level records, a tip,
// and restart or back to the shop, each behind an interstitial when one is ready.
class GameOverPopupController : public GenericPopup {
public:
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> totalCoinsText;
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> scoreText;

private:
    engine::Ref<SaveController> saveController;

public:
    engine::Ref<engine::GameObject> imageForHighScore;
    engine::Ref<engine::GameObject> starForXP;
    engine::Ref<engine::GameObject> starForDistance;
    engine::Ref<engine::Text> tipsText;

private:
    bool restart = false;

public:
    static void Reflect(engine::TypeBuilder<GameOverPopupController>& t);

    void Awake() override;
    void Start() override;
    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "MenuButton_GameOverPopup"; }
    void InterstitialClosed(std::string advertiser);

    // Whole numbers print without a decimal point, others with at most 7 significant digits.
    static std::string FormatGeneral(float value);
    // To the nearest whole number, halves to the even neighbour.
    static float RoundDistance(float distance);

private:
    void LeaveTo(bool toGame);
    void LoadTarget();
};

}  // namespace game
