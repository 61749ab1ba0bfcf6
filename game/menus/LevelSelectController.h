#pragma once

#include "engine/core/Object.h"
#include "game/screens/GenericInterfaceController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class SaveController;

// The screen between the shop and a run: a strip of level cards centred on the level in
// view, its description and records, the currency and the unlock offer of a locked level.
// A button whose name contains "Level" and ends in a level's two-digit number starts a run.
class LevelSelectController : public GenericInterfaceController {
public:
    static constexpr int32_t kLevelCount = 3;
    // Distance between the centres of neighbouring cards.
    static constexpr float kCardSpacing = 292.0f;
    static constexpr float kSlideTime = 0.3f;

    // One child per level, in level order; each card carries a button.
    engine::Ref<engine::GameObject> levelsHolder;

private:
    engine::Ref<SaveController> saveController;
    // Index of the card in view: level number minus 1.
    int32_t moveMultiplier = 0;
    int32_t localCurrentLevel = 1;

public:
    engine::Ref<engine::Text> highScoreXPText;
    engine::Ref<engine::Text> highScoreDistanceText;
    engine::Ref<engine::Text> levelDescriptionText;
    engine::Ref<engine::Text> totalXP;
    // Holds "UnlockLevButton", whose child "PriceText" shows the price.
    engine::Ref<engine::GameObject> unlockLevelHolder;
    std::vector<std::string> levelDescription{
        "",
        "STAGE 1 : Navigate the halted traffic of the disaster striken, Sun city",
        "STAGE 2 : Take to the city rooftops and enjoy the ride",
        "STAGE 3 : Damn platforms are so damned small",
    };

    static void Reflect(engine::TypeBuilder<LevelSelectController>& t);

    void Start() override;

    void UpdateTexts();
    void UpdateTotalXP();
    void BuyUnlockLevel();
    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "BackButton_Select"; }

    // The level a button's name ends in (its last two characters), or 0 when they do not
    // read as the number of an existing level.
    static int32_t LevelFromButtonName(const std::string& name);

private:
    void ChooseLevel(const std::string& buttonName);
    // Moves the level in view by `step` cards, within the levels that exist.
    void MoveView(int32_t step);
    // The arrows show only where there is a card to move to.
    void ShowArrowsInReach();
    // A padlock on every card of a stage still for sale.
    void ShowLocks();
    void SetCardInteractable(int32_t index, bool value);
    void SetChildButtonInteractable(int32_t index, bool value);
    float StripX() const { return static_cast<float>(moveMultiplier) * -kCardSpacing; }
};

}  // namespace game
