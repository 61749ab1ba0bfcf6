/*
 * Runs the level selection: a strip of cards, the records and price of the level in view, and the
 * buttons to step, buy and play. localCurrentLevel counts from 1 and moveMultiplier holds the same
 * level as a card index from 0, so the two must change together; the per-level arrays are indexed
 * by the level number itself. Start, MoveView and BuyUnlockLevel all finish through UpdateTexts,
 * which redraws the level and decides whether its card can be clicked. Browsing changes only this
 * screen; the saved level changes when a card is chosen.
 */
#include "game/menus/LevelSelectController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/Analytics.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

namespace game {

using engine::GameObject;
using engine::Log;

namespace {

// The entry for a level, or nullptr when the array is too short for it.
const int32_t* At(const std::vector<int32_t>& values, int32_t level) {
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. The
    // pointer leads into the vector, so it must not be kept across a resize.
    return level >= 0 && static_cast<size_t>(level) < values.size() ? &values[static_cast<size_t>(level)] : nullptr;
}

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetButtonInteractable(engine::Transform* t, bool value) {
    if (!t) return;
    if (auto* button = t->gameObject()->GetComponent<engine::Button>()) button->interactable = value;
}

}  // namespace

void LevelSelectController::Reflect(engine::TypeBuilder<LevelSelectController>& t) {
    t.Field("levelsHolder", &LevelSelectController::levelsHolder);
    t.Field("saveController", &LevelSelectController::saveController);
    t.Field("moveMultiplier", &LevelSelectController::moveMultiplier);
    t.Field("localCurrentLevel", &LevelSelectController::localCurrentLevel);
    t.Field("highScoreXPText", &LevelSelectController::highScoreXPText);
    t.Field("highScoreDistanceText", &LevelSelectController::highScoreDistanceText);
    t.Field("levelDescriptionText", &LevelSelectController::levelDescriptionText);
    t.Field("totalXP", &LevelSelectController::totalXP);
    t.Field("unlockLevelHolder", &LevelSelectController::unlockLevelHolder);
    t.Field("levelDescription", &LevelSelectController::levelDescription);
    t.Method("UpdateTexts", &LevelSelectController::UpdateTexts);
    t.Method("UpdateTotalXP", &LevelSelectController::UpdateTotalXP);
    t.Method("BuyUnlockLevel", &LevelSelectController::BuyUnlockLevel);
}

void LevelSelectController::Start() {
    GenericInterfaceController::Start();
    if (GameController* gc = GameController::current.Get()) saveController = gc->GetSaveController();
    // Without a save the screen opens on level 1, and UpdateTexts then returns before it enables a
    // card.
    int32_t level = saveController ? saveController->currentLevel : 1;
    if (level < 1 || level > kLevelCount) {
        Log::Error("Level select: there is no level {}; showing level 1", level);
        level = 1;
    }
    moveMultiplier = level - 1;
    localCurrentLevel = level;

    if (GameObject* holder = levelsHolder.Get()) {
        // Every card starts out unclickable; UpdateTexts at the end of Start enables the one in
        // view if its price is 0.
        for (int i = 0; i < holder->transform().childCount(); ++i) SetCardInteractable(i, false);
        glm::vec3 p = holder->transform().localPosition();
        p.x = StripX();
        holder->transform().SetLocalPosition(p);
    } else {
        Log::Error("{}: no levelsHolder", ToString());
    }

    const engine::SettingsStore* store = engine::SettingsStore::Current();
    // A missing store counts the same as a tutorial value other than 1: the arrows do not react
    // and the hint is shown.
    const bool firstRunDone = store && store->GetInt("tutorial") == 1;
    if (!firstRunDone) {
        // Children 4 and 5 are the arrows, found by position, so reordering the children in the
        // layout would lock other objects.
        SetChildButtonInteractable(4, false);
        SetChildButtonInteractable(5, false);
    }
    // Dimmed arrows say why.
    if (engine::Transform* hint = transform()->Find("ArrowsHint_Select")) hint->gameObject()->SetActive(!firstRunDone);
    // This sets visibility only. During the first run an arrow within reach is therefore visible
    // yet still not clickable.
    ShowArrowsInReach();

    UpdateTotalXP();
    UpdateTexts();
}

void LevelSelectController::UpdateTexts() {
    const SaveController* save = saveController.Get();
    if (!save) return;
    const int32_t level = localCurrentLevel;
    // Each text is checked against its own array, so a short array leaves just that text
    // unchanged.
    if (level >= 0 && static_cast<size_t>(level) < levelDescription.size())
        SetText(levelDescriptionText.Get(), levelDescription[static_cast<size_t>(level)]);
    if (const int32_t* xp = At(save->highScoreXP, level)) SetText(highScoreXPText.Get(), std::to_string(*xp));
    if (const int32_t* distance = At(save->highScoreDistance, level))
        SetText(highScoreDistanceText.Get(), std::to_string(*distance));

    const int32_t* price = At(save->levelsUnlockPrice, level);
    // Without a price the method stops before the locks, the offer and the card, which keep their
    // previous state.
    if (!price) {
        Log::Error("{}: no price for level {}", ToString(), level);
        return;
    }
    ShowLocks();
    GameObject* offer = unlockLevelHolder.Get();
    // A price of 0 marks an open level: the offer is hidden and the card can be clicked. Any other
    // price shows the offer and blocks the card.
    if (*price != 0) {
        if (offer) {
            offer->SetActive(true);
            if (engine::Transform* label = offer->transform().Find("UnlockLevButton/PriceText"))
                SetText(label->gameObject()->GetComponent<engine::Text>(), std::to_string(*price));
        }
        SetCardInteractable(moveMultiplier, false);
    } else {
        if (offer) offer->SetActive(false);
        SetCardInteractable(moveMultiplier, true);
    }
}

void LevelSelectController::UpdateTotalXP() {
    if (const SaveController* save = saveController.Get()) SetText(totalXP.Get(), std::to_string(save->money));
}

void LevelSelectController::BuyUnlockLevel() {
    SaveController* save = saveController.Get();
    if (!save) return;
    const int32_t level = localCurrentLevel;
    if (!At(save->levelsUnlockPrice, level)) return;
    const int32_t price = save->levelsUnlockPrice[static_cast<size_t>(level)];
    // Money equal to the price is enough: 500 against a price of 500 passes and leaves 0.
    if (save->money < price) return;
    save->money -= price;
    // Zero is what marks the level as open, so it has to be written before UpdateTexts redraws the
    // locks. SaveData follows once both money and price have changed, so the two are stored
    // together.
    save->levelsUnlockPrice[static_cast<size_t>(level)] = 0;
    UpdateTotalXP();
    UpdateTexts();
    save->SaveData();
    if (level == 2) Analytics::CustomEvent("level2unlocked");
    if (level == 3) Analytics::CustomEvent("level3unlocked");
}

void LevelSelectController::PerformClickActions(GameObject* button) {
    if (!button) return;
    const std::string& name = button->name;
    // Card buttons are recognised by "Level" anywhere in the name. "UnlockLevButton" contains only
    // "Lev", so buying does not also start a level.
    if (name.find("Level") != std::string::npos) ChooseLevel(name);
    if (name == "UnlockLevButton") BuyUnlockLevel();
    if (name == "BackButton_Select") LoadNewScene(SceneNames::Upgrade, true);
    if (name == "PrevButton_Select") MoveView(-1);
    if (name == "NextButton_Select") MoveView(1);
}

// Takes the last two characters as a decimal number: "Level03" gives 0 * 10 + 3 = 3, while
// "Level3" gives 0 because its last but one character is a letter. The result 0 means no level, as
// do numbers above kLevelCount.
int32_t LevelSelectController::LevelFromButtonName(const std::string& name) {
    if (name.size() < 2) return 0;
    const char tens = name[name.size() - 2];
    const char ones = name[name.size() - 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    const int32_t level = (tens - '0') * 10 + (ones - '0');
    return level >= 1 && level <= kLevelCount ? level : 0;
}

void LevelSelectController::ChooseLevel(const std::string& buttonName) {
    const int32_t level = LevelFromButtonName(buttonName);
    if (level == 0) {
        Log::Warning("Level select: button {} does not end in the number of a level; ignored", buttonName);
        return;
    }
    SaveController* save = saveController.Get();
    if (!save) return;
    // The game-over popup looks up its records by this value, so it is set and saved before the
    // game scene is requested.
    save->currentLevel = level;
    save->SaveData();
    LoadNewScene(SceneNames::Game, true);
}

void LevelSelectController::MoveView(int32_t step) {
    const int32_t level = localCurrentLevel + step;
    // A step past either end returns before anything has changed.
    if (level < 1 || level > kLevelCount) return;
    // Disables the card being left while moveMultiplier still points at it; UpdateTexts enables
    // the new one if it is open.
    SetCardInteractable(moveMultiplier, false);
    localCurrentLevel = level;
    moveMultiplier = level - 1;
    if (GameObject* holder = levelsHolder.Get()) {
        // Starting from the present position keeps y and z, so the strip moves only sideways.
        glm::vec3 target = holder->transform().localPosition();
        target.x = StripX();
        engine::TweenParams slide;
        slide.time = kSlideTime;
        slide.ease = engine::Ease::OutCubic;
        slide.isLocal = true;
        slide.realTime = true;
        // A result of 0 is taken to mean that no slide was started, so the strip is put at its
        // target directly.
        if (engine::Tweens::MoveTo(holder, target, slide) == 0) holder->transform().SetLocalPosition(target);
    }
    ShowArrowsInReach();
    UpdateTexts();
}

// The previous arrow disappears at level 1 and the next arrow at kLevelCount. With fewer than six
// children neither is touched.
void LevelSelectController::ShowArrowsInReach() {
    if (transform()->childCount() > 5) {
        transform()->GetChild(4)->gameObject()->SetActive(localCurrentLevel > 1);
        transform()->GetChild(5)->gameObject()->SetActive(localCurrentLevel < kLevelCount);
    }
}

void LevelSelectController::ShowLocks() {
    const SaveController* save = saveController.Get();
    GameObject* holder = levelsHolder.Get();
    if (!save || !holder) return;
    for (int i = 0; i < holder->transform().childCount(); ++i) {
        engine::Transform* card = holder->transform().GetChild(i);
        // Card 0 stands for level 1, hence the + 1. A card whose level has no price entry gets its
        // locks hidden.
        const int32_t* price = At(save->levelsUnlockPrice, i + 1);
        for (int c = 0; c < card->childCount(); ++c)
            if (GameObject* lock = card->GetChild(c)->gameObject(); lock->name.starts_with("Lock"))
                lock->SetActive(price && *price != 0);
    }
}

void LevelSelectController::SetCardInteractable(int32_t index, bool value) {
    GameObject* holder = levelsHolder.Get();
    // An index without a card is ignored silently, so callers can pass moveMultiplier even when
    // the strip has fewer cards than there are levels.
    if (!holder || index < 0 || index >= holder->transform().childCount()) return;
    SetButtonInteractable(holder->transform().GetChild(index), value);
}

void LevelSelectController::SetChildButtonInteractable(int32_t index, bool value) {
    // Only the upper end is checked, so the index passed must not be negative.
    if (index >= transform()->childCount()) {
        Log::Error("{}: no child {} to lock", ToString(), index);
        return;
    }
    SetButtonInteractable(transform()->GetChild(index), value);
}

}  // namespace game
