/*
 * Declares one screen object for buying upgrades, choosing skins and viewing equipment, with
 * clicks entering through PerformClickActions. Public calls such as BuyJumpUpgrades or
 * MoveLeftPrimaryWeapon each name one track or arrow, while private helpers take the level, index,
 * price list or model list as parameters, so one helper can serve several of them. A helper may
 * change only what it receives by plain reference. The selected skin and the viewer's positions
 * are kept in the object itself, next to its reference to the SaveController.
 */
#pragma once

#include "engine/core/Object.h"
#include "game/screens/GenericInterfaceController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
// These types appear below only behind Ref, pointers and references, so declarations are enough
// here; a source file that uses their members has to include their headers.
class GameObject;
class MeshRenderer;
class Text;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class SaveController;
class SocialHandler;

// The shop between runs: three upgrade tracks of ten levels, the skins with their preview
// model, the like reward for skin 2 and the armour and weapon viewer.
class UpgradeController : public GenericInterfaceController {
private:
    engine::Ref<SaveController> saveController;
    int32_t currentPlayer = 0;
    int32_t currentPrimaryWeapon = 0;
    int32_t currentSecondaryWeapon = 0;

public:
    std::vector<engine::Ref<engine::GameObject>> weaponObjects;
    std::vector<engine::Ref<engine::GameObject>> armorObjects;
    std::vector<engine::Ref<engine::GameObject>> players;
    std::vector<engine::Ref<engine::GameObject>> primaryWeapon;
    std::vector<engine::Ref<engine::GameObject>> secondaryWeapon;
    engine::Ref<engine::GameObject> leftArrowPrimaryWeapon;
    engine::Ref<engine::GameObject> rightArrowPrimaryWeapon;
    engine::Ref<engine::GameObject> leftArrowSecondaryWeapon;
    engine::Ref<engine::GameObject> rightArrowSecondaryWeapon;
    engine::Ref<engine::Text> totalXP;
    engine::Ref<engine::Transform> jumpPowerPanel;
    engine::Ref<engine::Transform> doubleJumpPowerPanel;
    engine::Ref<engine::Transform> specialPowerPanel;
    // Sprite paths.
    std::string fullSlotImage;
    std::string emptySlotImage;

private:
    engine::Ref<SocialHandler> socialHandler;

public:
    engine::Ref<engine::Transform> skinsHolder;
    engine::Ref<engine::GameObject> buySkinButton;
    engine::Ref<engine::GameObject> likeButton;
    engine::Ref<engine::GameObject> CharLock;

private:
    // Skins are numbered from 1, so the initial value selects entry 0 of playerSkins.
    int32_t selectedSkin = 1;

public:
    // Material paths; skin s uses entry s - 1.
    std::vector<std::string> playerSkins;
    // Refers to the renderer that shows a material, not to a material; the paths are in
    // playerSkins.
    engine::Ref<engine::MeshRenderer> playerMaterial;

    static void Reflect(engine::TypeBuilder<UpgradeController>& t);

    void Start() override;
    void Update() override;
    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "BackButton_Upgrade"; }

    void UpdateTotalXP();
    void UpdateUpgradePanels();
    void BuyJumpUpgrades();
    void BuyDoubleJumpUpgrades();
    void BuySpecialUpgrades();

    void UpdateSkins();
    void ModifyBuySkinButton();
    void BuySkin();
    // The reward for visiting the social page: skin 2 for nothing.
    void LikeReward();
    // Skin 2 is selected and not owned: the only time the like reward is offered.
    bool LikeRewardOffered() const;
    void UpdateWeapons();
    void ActivateDeactivateWeaponObjects(bool value);
    void ActivateDeactivateArmorObjects(bool value);
    void MoveLeftArmor();
    void MoveRightArmor();
    void MoveLeftPrimaryWeapon();
    void MoveRightPrimaryWeapon();
    void MoveLeftSecondaryWeapon();
    void MoveRightSecondaryWeapon();

    // Returns the number counted from 1; subtract 1 before using it as an index into playerSkins.
    int32_t SelectedSkin() const { return selectedSkin; }

private:
    // Takes the level by value and the prices as const, so drawing a panel cannot alter what has
    // been bought.
    void UpdatePanel(engine::Transform* panel, const char* buttonName, int32_t level,
                     const std::vector<int32_t>& prices);
    // The level is a plain reference, so a purchase can raise the caller's own counter in place;
    // the prices stay read-only.
    void BuyUpgrade(int32_t& level, const std::vector<int32_t>& prices);
    void SelectSkin(engine::GameObject* button);
    void DressPreview(int32_t skin);
    bool SkinOwned(int32_t skin) const;
    bool FirstSixSkinsOwned() const;
    void SubmitAchiev(int index);
    int32_t SkinCount() const;
    void ShowArmor();
    // Shows which of the ARMOUR / WEAPONS tabs is up.
    void MarkSelectedTab(bool armour);
    // Changes the caller's index through the reference, while the const list keeps its length and
    // order. The arrows are plain pointers, which are null when taken from an empty Ref.
    void MoveLeftWeapon(int32_t& index, const std::vector<engine::Ref<engine::GameObject>>& models,
                        engine::GameObject* leftArrow, engine::GameObject* rightArrow);
    void MoveRightWeapon(int32_t& index, const std::vector<engine::Ref<engine::GameObject>>& models,
                         engine::GameObject* leftArrow, engine::GameObject* rightArrow);
    // Gets the index by value, unlike the two move helpers, so showing a model cannot shift the
    // selection.
    void UpdateWeapon(int32_t index, const std::vector<engine::Ref<engine::GameObject>>& models,
                      engine::GameObject* leftArrow, engine::GameObject* rightArrow);
};

}  // namespace game
