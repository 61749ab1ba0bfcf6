/*
 * Runs the upgrade shop: power levels, skins, and the armour and weapon models on show. Start
 * copies the saved choices into view indexes, and PerformClickActions routes clicks by button name
 * to the buying and browsing methods. Purchases change the SaveController record directly, refresh
 * the labels and cards from it, then save. selectedSkin is the skin being looked at and
 * currentSkin the one worn; UpdateSkins brings them together when the selected skin is owned.
 * Armour and weapon browsing changes the view indexes alone, not the record.
 */
#include "game/menus/UpgradeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/Analytics.h"
#include "game/services/Links.h"
#include "game/services/SocialHandler.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

#include <cctype>
#include <string>

namespace game {

using engine::GameObject;
using engine::Log;
using engine::Transform;

namespace {

// Indexes handed to SubmitAchiev: the first on buying a skin, the second once skins 1 to 6 are
// owned, the third when the three power levels have also reached 10.
constexpr int kBeautiful = 12;
constexpr int kSoFabulous = 15;
constexpr int kGameOver = 16;
constexpr int32_t kLikeSkin = 2;

// An entry of a record array; 0 past its end, so short stored arrays read as "nothing".
int32_t At(const std::vector<int32_t>& values, int32_t i) {
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number.
    return i >= 0 && static_cast<size_t>(i) < values.size() ? values[static_cast<size_t>(i)] : 0;
}

void SetActive(GameObject* obj, bool value) {
    if (obj) obj->SetActive(value);
}

void SetActive(Transform* parent, const char* child, bool value) {
    if (Transform* t = parent ? parent->Find(child) : nullptr) t->gameObject()->SetActive(value);
}

// Reads the child's own active flag, whether or not its parents are active; a missing parent or
// child counts as inactive.
bool ChildActive(Transform* parent, const char* child) {
    Transform* t = parent ? parent->Find(child) : nullptr;
    return t && t->gameObject()->activeSelf();
}

void SetAll(const std::vector<engine::Ref<GameObject>>& objects, bool value) {
    for (const auto& obj : objects) SetActive(obj.Get(), value);
}

// Shows only the model at `index`.
void ShowOnly(const std::vector<engine::Ref<GameObject>>& models, int32_t index) {
    // An index that matches no model, such as -1, hides them all.
    for (size_t i = 0; i < models.size(); ++i) SetActive(models[i].Get(), static_cast<int32_t>(i) == index);
}

// The number that a name ends in; -1 when it ends in no digit (or in too many to be a skin).
int32_t TrailingNumber(const std::string& name) {
    // Walks back from the end over the digits: for "Skin12" it stops at 4, leaving two digits and
    // the result 12. The cast to unsigned char matters because isdigit is undefined for negative
    // char values.
    size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    const size_t digits = name.size() - start;
    // Four digits at most also keeps std::stoi from throwing on a number too large for int.
    if (digits == 0 || digits > 4) return -1;
    return std::stoi(name.substr(start));
}

}  // namespace

void UpgradeController::Reflect(engine::TypeBuilder<UpgradeController>& t) {
    t.Field("saveController", &UpgradeController::saveController);
    t.Field("currentPlayer", &UpgradeController::currentPlayer);
    t.Field("currentPrimaryWeapon", &UpgradeController::currentPrimaryWeapon);
    t.Field("currentSecondaryWeapon", &UpgradeController::currentSecondaryWeapon);
    t.Field("weaponObjects", &UpgradeController::weaponObjects);
    t.Field("armorObjects", &UpgradeController::armorObjects);
    t.Field("players", &UpgradeController::players);
    t.Field("primaryWeapon", &UpgradeController::primaryWeapon);
    t.Field("secondaryWeapon", &UpgradeController::secondaryWeapon);
    t.Field("leftArrowPrimaryWeapon", &UpgradeController::leftArrowPrimaryWeapon);
    t.Field("rightArrowPrimaryWeapon", &UpgradeController::rightArrowPrimaryWeapon);
    t.Field("leftArrowSecondaryWeapon", &UpgradeController::leftArrowSecondaryWeapon);
    t.Field("rightArrowSecondaryWeapon", &UpgradeController::rightArrowSecondaryWeapon);
    t.Field("totalXP", &UpgradeController::totalXP);
    t.Field("jumpPowerPanel", &UpgradeController::jumpPowerPanel);
    t.Field("doubleJumpPowerPanel", &UpgradeController::doubleJumpPowerPanel);
    t.Field("specialPowerPanel", &UpgradeController::specialPowerPanel);
    t.Field("fullSlotImage", &UpgradeController::fullSlotImage);
    t.Field("emptySlotImage", &UpgradeController::emptySlotImage);
    t.Field("socialHandler", &UpgradeController::socialHandler);
    t.Field("skinsHolder", &UpgradeController::skinsHolder);
    t.Field("buySkinButton", &UpgradeController::buySkinButton);
    t.Field("likeButton", &UpgradeController::likeButton);
    t.Field("CharLock", &UpgradeController::CharLock);
    t.Field("selectedSkin", &UpgradeController::selectedSkin);
    t.Field("playerSkins", &UpgradeController::playerSkins);
    t.Field("playerMaterial", &UpgradeController::playerMaterial);
    t.Method("UpdateTotalXP", &UpgradeController::UpdateTotalXP);
    t.Method("UpdateUpgradePanels", &UpgradeController::UpdateUpgradePanels);
    t.Method("BuyJumpUpgrades", &UpgradeController::BuyJumpUpgrades);
    t.Method("BuyDoubleJumpUpgrades", &UpgradeController::BuyDoubleJumpUpgrades);
    t.Method("BuySpecialUpgrades", &UpgradeController::BuySpecialUpgrades);
    t.Method("UpdateSkins", &UpgradeController::UpdateSkins);
    t.Method("ModifyBuySkinButton", &UpgradeController::ModifyBuySkinButton);
    t.Method("BuySkin", &UpgradeController::BuySkin);
    t.Method("UpdateWeapons", &UpgradeController::UpdateWeapons);
    t.Method("ActivateDeactivateWeaponObjects", &UpgradeController::ActivateDeactivateWeaponObjects);
    t.Method("ActivateDeactivateArmorObjects", &UpgradeController::ActivateDeactivateArmorObjects);
    t.Method("MoveLeftArmor", &UpgradeController::MoveLeftArmor);
    t.Method("MoveRightArmor", &UpgradeController::MoveRightArmor);
    t.Method("MoveLeftPrimaryWeapon", &UpgradeController::MoveLeftPrimaryWeapon);
    t.Method("MoveRightPrimaryWeapon", &UpgradeController::MoveRightPrimaryWeapon);
    t.Method("MoveLeftSecondaryWeapon", &UpgradeController::MoveLeftSecondaryWeapon);
    t.Method("MoveRightSecondaryWeapon", &UpgradeController::MoveRightSecondaryWeapon);
}

void UpgradeController::Start() {
    GenericInterfaceController::Start();
    GameController* gc = GameController::current.Get();
    if (gc) {
        saveController = gc->GetSaveController();
        socialHandler = SocialHandler::Of(gc);
    }
    SaveController* save = saveController.Get();
    if (!save) {
        Log::Error("{}: no progress record", ToString());
        return;
    }

    // The shop opens on the armour tab, so the weapon group is switched off and the tab mark set
    // to match.
    ActivateDeactivateWeaponObjects(false);
    ActivateDeactivateArmorObjects(true);
    MarkSelectedTab(true);
    // The record counts players from 1 and the models from 0, so a saved 1 becomes index 0. The
    // weapon entries below are looked up with this index and shifted in the same way: a stored 2
    // shows model 1, while 0 or a missing entry gives -1, which shows no weapon.
    currentPlayer = save->currentPlayer - 1;
    currentPrimaryWeapon = At(save->primaryWeaponUpgrades, currentPlayer) - 1;
    currentSecondaryWeapon = At(save->secondaryWeaponUpgrades, currentPlayer) - 1;
    // Needed although the armour group was switched on above: that call chose a model from the
    // index held before the saved player was read.
    ShowArmor();

    UpdateTotalXP();
    UpdateUpgradePanels();
    // The selection starts at the equipped skin, so the refresh does not equip another one.
    selectedSkin = save->currentSkin;
    UpdateSkins();

    // The view starts on the worn skin, so there is nothing to offer yet; SelectSkin brings the
    // button back for a locked one.
    SetActive(buySkinButton.Get(), false);
    DressPreview(save->currentSkin);
}

void UpgradeController::Update() {
    SaveController* save = saveController.Get();
    // All conditions must hold together: skins 1 to 6 owned and each of the three power levels at
    // exactly 10.
    if (save && FirstSixSkinsOwned() && save->jumpPowerUpgrade == 10 && save->doubleJumpPowerUpgrade == 10 &&
        save->specialPowerUpgrade == 10)
        SubmitAchiev(kGameOver);

    if (engine::Input::touchCount() < 1) return;
    // The sideways movement of the first touch is used directly as an angle about the vertical
    // axis, so a movement of 12 turns the display by 12 degrees.
    const float degrees = engine::Input::GetTouch(0).deltaPosition.x;
    if (degrees == 0.0f) return;
    if (GameObject* pedestal = GameObject::Find("Platforma")) pedestal->transform().Rotate({0.0f, degrees, 0.0f});
    // front() is undefined on an empty vector, hence the separate test before the entry itself is
    // checked.
    if (!players.empty())
        if (GameObject* first = players.front().Get()) first->transform().Rotate({0.0f, degrees, 0.0f});
}

// The two marks get opposite values in one call, so the tabs cannot both be shown as selected when
// both marks exist.
void UpgradeController::MarkSelectedTab(bool armour) {
    if (engine::Transform* mark = transform()->Find("ArmorsButton_Upgrade/ArmorsTabSelected"))
        mark->gameObject()->SetActive(armour);
    if (engine::Transform* mark = transform()->Find("WeaponButton_Upgrade/WeaponsTabSelected"))
        mark->gameObject()->SetActive(!armour);
}

void UpgradeController::PerformClickActions(GameObject* button) {
    if (!button) return;
    const std::string& name = button->name;
    if (name == "PlayButton_Upgrade") LoadNewScene(SceneNames::LevelSelect, true);
    if (name == "BuyJumpUpgradeButton") BuyJumpUpgrades();
    if (name == "BuyDoubleJumpUpgradeButton") BuyDoubleJumpUpgrades();
    if (name == "BuySpecialUpgradeButton") BuySpecialUpgrades();
    if (name == "BuyMaterialButton") BuySkin();
    // Matches on part of the name, since the skin number follows it. The buy button is called
    // "BuyMaterialButton" and so does not land here; a name without a usable number is turned away
    // in SelectSkin.
    if (name.find("Skin") != std::string::npos) SelectSkin(button);
    if (name == "BackButton_Upgrade") LoadNewScene(SceneNames::TitleScreen, true);
    if (name == "WeaponButton_Upgrade") {
        // Arrows and models are brought up to date from the current indexes before the weapon
        // group is switched on.
        UpdateWeapons();
        ActivateDeactivateWeaponObjects(true);
        ActivateDeactivateArmorObjects(false);
        MarkSelectedTab(false);
    }
    if (name == "ArmorsButton_Upgrade") {
        ActivateDeactivateWeaponObjects(false);
        ActivateDeactivateArmorObjects(true);
        MarkSelectedTab(true);
    }
    if (name == "ArrowLeft_Armor") MoveLeftArmor();
    if (name == "ArrowRight_Armor") MoveRightArmor();
    if (name == "LeftArrow_PrimaryWeapon") MoveLeftPrimaryWeapon();
    if (name == "RightArrow_PrimaryWeapon") MoveRightPrimaryWeapon();
    if (name == "LeftArrow_SecondaryWeapon") MoveLeftSecondaryWeapon();
    if (name == "RightArrow_SecondaryWeapon") MoveRightSecondaryWeapon();
    if (name == "likeButton") LikeReward();
}

// ---- upgrades

void UpgradeController::UpdateTotalXP() {
    SaveController* save = saveController.Get();
    if (engine::Text* label = totalXP.Get(); label && save) label->text = std::to_string(save->money);
}

void UpgradeController::UpdateUpgradePanels() {
    SaveController* save = saveController.Get();
    if (!save) return;
    UpdatePanel(jumpPowerPanel.Get(), "BuyJumpUpgradeButton", save->jumpPowerUpgrade, save->jumpUpgradePrice);
    UpdatePanel(doubleJumpPowerPanel.Get(), "BuyDoubleJumpUpgradeButton", save->doubleJumpPowerUpgrade,
                save->doubleJumpUpgradePrice);
    UpdatePanel(specialPowerPanel.Get(), "BuySpecialUpgradeButton", save->specialPowerUpgrade,
                save->specialPowerUpgradePrice);
}

// Draws one power panel from its level and price table; the number of slots is the highest level
// the panel can show. At level 3 of 10, slots 0 to 2 are full, the rest are empty and the label
// shows prices[4], the cost of reaching level 4.
void UpgradeController::UpdatePanel(Transform* panel, const char* buttonName, int32_t level,
                                    const std::vector<int32_t>& prices) {
    if (!panel) return;
    Transform* slots = panel->Find("SlotsHolder");
    Transform* button = panel->Find(buttonName);
    Transform* price = button ? button->Find("PriceText") : nullptr;
    const int32_t slotCount = slots ? slots->childCount() : 0;
    if (level < slotCount)
        if (auto* label = price ? price->gameObject()->GetComponent<engine::Text>() : nullptr)
            label->text = std::to_string(At(prices, level + 1));
    for (int32_t i = 0; i < slotCount; ++i)
        if (auto* image = slots->GetChild(i)->gameObject()->GetComponent<engine::Image>())
            image->sprite = i < level ? fullSlotImage : emptySlotImage;
    // At the top level there is nothing left to buy, so the button goes; the price label was
    // already skipped above.
    if (level == slotCount && button) button->gameObject()->SetActive(false);
}

void UpgradeController::BuyJumpUpgrades() {
    if (SaveController* save = saveController.Get()) BuyUpgrade(save->jumpPowerUpgrade, save->jumpUpgradePrice);
}

void UpgradeController::BuyDoubleJumpUpgrades() {
    if (SaveController* save = saveController.Get())
        BuyUpgrade(save->doubleJumpPowerUpgrade, save->doubleJumpUpgradePrice);
}

void UpgradeController::BuySpecialUpgrades() {
    if (SaveController* save = saveController.Get())
        BuyUpgrade(save->specialPowerUpgrade, save->specialPowerUpgradePrice);
}

// `level` must refer to a field of the save record itself: raising it here is what SaveData later
// stores. A purchase that cannot be made returns before anything is changed.
void UpgradeController::BuyUpgrade(int32_t& level, const std::vector<int32_t>& prices) {
    SaveController* save = saveController.Get();
    // The price tables end at level 10.
    if (static_cast<size_t>(level) + 1 >= prices.size()) return;
    // Prices are indexed by the level being bought: going from 0 to 1 costs prices[1]. With 11
    // entries, level 9 still buys prices[10], while level 10 has been stopped by the size test.
    const int32_t price = At(prices, level + 1);
    // Money equal to the price is enough and leaves 0.
    if (save->money < price) return;
    save->money -= price;
    level += 1;
    UpdateTotalXP();
    UpdateUpgradePanels();
    save->SaveData();
}

// ---- skins

int32_t UpgradeController::SkinCount() const {
    Transform* holder = skinsHolder.Get();
    return holder ? holder->childCount() : 0;
}

// Ownership is stored inverted: 0 is owned, other values are locked. A missing record or an index
// outside the array counts as not owned.
bool UpgradeController::SkinOwned(int32_t skin) const {
    SaveController* save = saveController.Get();
    return save && skin >= 0 && static_cast<size_t>(skin) < save->skinOwned.size() &&
           save->skinOwned[static_cast<size_t>(skin)] == 0;
}

bool UpgradeController::FirstSixSkinsOwned() const {
    for (int32_t s = 1; s <= 6; ++s)
        if (!SkinOwned(s)) return false;
    return true;
}

void UpgradeController::SubmitAchiev(int index) {
    // Looks the handler up again while none is held, so an achievement can still be submitted if
    // Start found no handler.
    if (!socialHandler && GameController::current) socialHandler = SocialHandler::Of(GameController::current.Get());
    if (SocialHandler* social = socialHandler.Get()) social->SubmitAchiev(index);
}

void UpgradeController::SelectSkin(GameObject* button) {
    const int32_t skin = TrailingNumber(button->name);
    SaveController* save = saveController.Get();
    // The number must fit both the cards, counted from 1, and the record, where it is used
    // directly as an index: skin 6 needs six cards and seven entries. `save` is tested before its
    // array is read.
    if (skin < 1 || skin > SkinCount() || !save || static_cast<size_t>(skin) >= save->skinOwned.size()) {
        Log::Warning("{}: {} names no skin", ToString(), button->name);
        return;
    }
    selectedSkin = skin;
    // For an owned skin this call also equips and saves it; for a locked one it just marks the
    // card, and the next call shows the like or buy offer.
    UpdateSkins();
    ModifyBuySkinButton();
}

// Sets the marks of the skin cards and, as a side effect, equips the selected skin if it is owned
// but not worn. Callers that must not change the worn skin have to set selectedSkin to currentSkin
// first, as Start does.
void UpgradeController::UpdateSkins() {
    SaveController* save = saveController.Get();
    Transform* holder = skinsHolder.Get();
    if (!save || !holder) return;
    for (int32_t i = 0; i < holder->childCount(); ++i) {
        // Cards are children counted from 0, skins are counted from 1.
        const int32_t s = i + 1;
        Transform* card = holder->GetChild(i);
        bool equipped = false, locked = false, selected = false;
        if (s == save->currentSkin) {
            equipped = true;
        } else if (!SkinOwned(s)) {
            locked = true;
            selected = s == selectedSkin;
        } else if (s == selectedSkin) {
            save->currentSkin = s;
            // Redraws all cards, because earlier ones may already carry the old mark: moving from
            // skin 1 to skin 4, card 1 was marked as equipped before card 4 was reached. The inner
            // pass finds s equal to currentSkin and takes the first branch, so the recursion goes
            // one level deep.
            UpdateSkins();
            save->SaveData();
            equipped = true;
        }
        SetActive(card, "Equipped", equipped);
        SetActive(card, "Lock", locked);
        SetActive(card, "Selected", selected);
    }
    // Reads the mark that the loop has just set, so it has to come after it. The range test keeps
    // GetChild within the cards when selectedSkin names none of them.
    const bool selectedEquipped =
        selectedSkin >= 1 && selectedSkin <= holder->childCount() && ChildActive(holder->GetChild(selectedSkin - 1), "Equipped");
    SetActive(CharLock.Get(), !selectedEquipped);
}

// Chooses the offer for the selected skin: the like button for a locked skin 2, the buy button
// with its price for another locked skin, and neither for an owned one. The preview wears the
// selected skin in all three cases, so a locked skin can be seen before it is bought.
void UpgradeController::ModifyBuySkinButton() {
    const int32_t s = selectedSkin;
    if (!SkinOwned(s)) {
        if (s == kLikeSkin) {
            SetActive(likeButton.Get(), true);
            SetActive(buySkinButton.Get(), false);
        } else {
            GameObject* buy = buySkinButton.Get();
            SetActive(buy, true);
            Transform* child = buy ? buy->transform().Find("Buy") : nullptr;
            if (child) child->gameObject()->SetActive(true);
            Transform* price = child ? child->Find("PriceText") : nullptr;
            if (auto* label = price ? price->gameObject()->GetComponent<engine::Text>() : nullptr)
                if (SaveController* save = saveController.Get()) label->text = std::to_string(At(save->skinPrice, s));
            SetActive(likeButton.Get(), false);
        }
    } else {
        SetActive(buySkinButton.Get(), false);
        // The like button belongs to skin 2 while it is not owned.
        SetActive(likeButton.Get(), false);
    }
    DressPreview(s);
}

// Buys and equips the selected skin in one step. LikeReward and RatingScript also come through
// here, so they rely on selectedSkin already being the skin to grant.
void UpgradeController::BuySkin() {
    SaveController* save = saveController.Get();
    if (!save) return;
    const int32_t s = selectedSkin;
    const int32_t price = At(save->skinPrice, s);
    if (save->money >= price && s >= 0 && static_cast<size_t>(s) < save->skinOwned.size()) {
        SubmitAchiev(kBeautiful);
        save->money -= price;
        // Set before UpdateSkins, which then marks the card as equipped at once instead of going
        // through its own equip and save branch.
        save->currentSkin = s;
        save->skinOwned[static_cast<size_t>(s)] = 0;
        UpdateTotalXP();
        UpdateSkins();
        Analytics::CustomEvent("skin " + std::to_string(s));
        save->SaveData();
    }
    // Reached after a refused purchase too: the offer closes and the preview returns to the skin
    // really worn.
    SetActive(buySkinButton.Get(), false);
    DressPreview(save->currentSkin);
    // Checked after the purchase has been recorded, so the sixth skin counts in the same click.
    if (FirstSixSkinsOwned()) SubmitAchiev(kSoFabulous);
}

// Any other skin would be bought for nothing.
bool UpgradeController::LikeRewardOffered() const { return selectedSkin == kLikeSkin && !SkinOwned(selectedSkin); }

void UpgradeController::LikeReward() {
    // A click that comes when the offer no longer holds just hides the button; no page is opened
    // and no skin is bought.
    if (!LikeRewardOffered()) {
        SetActive(likeButton.Get(), false);
        return;
    }
    Links::OpenSocialWebPage();
    BuySkin();
    SetActive(likeButton.Get(), false);
}

void UpgradeController::DressPreview(int32_t skin) {
    engine::MeshRenderer* renderer = playerMaterial.Get();
    if (!renderer) return;
    // Skins count from 1 and materials from 0, so skin 3 uses playerSkins[2]. A number without a
    // material is logged and the preview keeps what it wears.
    if (skin < 1 || static_cast<size_t>(skin) > playerSkins.size()) {
        Log::Error("{}: no material for skin {}", ToString(), skin);
        return;
    }
    renderer->SetMaterial(playerSkins[static_cast<size_t>(skin - 1)]);
}

// ---- armour and weapons

void UpgradeController::ActivateDeactivateWeaponObjects(bool value) { SetAll(weaponObjects, value); }

void UpgradeController::ActivateDeactivateArmorObjects(bool value) {
    SetAll(armorObjects, value);
    // Follows SetAll because that call may have switched on several models if they are in the
    // group; this leaves the one at currentPlayer.
    if (value) ShowArmor();
}

// The armour in view is the one model shown.
void UpgradeController::ShowArmor() {
    // With a single model or none there is nothing to choose between, so its active state is left
    // alone.
    if (players.size() > 1) ShowOnly(players, currentPlayer);
}

// Stops at the first model instead of wrapping round. Only the view index moves; the saved player
// stays as it was.
void UpgradeController::MoveLeftArmor() {
    if (currentPlayer > 0) --currentPlayer;
    ShowArmor();
}

void UpgradeController::MoveRightArmor() {
    // The size is cast to a signed type so that it compares properly with the index. With three
    // models, index 2 gives 3 < 3 and stays put.
    if (currentPlayer + 1 < static_cast<int32_t>(players.size())) ++currentPlayer;
    ShowArmor();
}

void UpgradeController::UpdateWeapons() {
    UpdateWeapon(currentPrimaryWeapon, primaryWeapon, leftArrowPrimaryWeapon.Get(), rightArrowPrimaryWeapon.Get());
    UpdateWeapon(currentSecondaryWeapon, secondaryWeapon, leftArrowSecondaryWeapon.Get(),
                 rightArrowSecondaryWeapon.Get());
}

// Sets the arrows for an index that was not reached by stepping, as when the tab is opened. With
// three models, index 0 hides the left arrow, 1 shows both and 2 hides the right one; the end
// cases leave the opposite arrow as it was.
void UpgradeController::UpdateWeapon(int32_t index, const std::vector<engine::Ref<GameObject>>& models,
                                     GameObject* leftArrow, GameObject* rightArrow) {
    if (index == static_cast<int32_t>(models.size()) - 1) {
        SetActive(rightArrow, false);
    } else if (index > 0) {
        SetActive(leftArrow, true);
        SetActive(rightArrow, true);
    } else {
        SetActive(leftArrow, false);
    }
    ShowOnly(models, index);
}

// `index` refers to the caller's view index, so the step lasts after the return. With four models,
// going from 3 to 2 brings the right arrow back, and going from 1 to 0 hides the left one.
void UpgradeController::MoveLeftWeapon(int32_t& index, const std::vector<engine::Ref<GameObject>>& models,
                                       GameObject* leftArrow, GameObject* rightArrow) {
    // Covers -1 as well as 0: with no weapon or the first one in view there is nothing to the
    // left.
    if (index <= 0) return;
    --index;
    if (index == 0) SetActive(leftArrow, false);
    else SetActive(rightArrow, true);
    ShowOnly(models, index);
}

// Mirror of MoveLeftWeapon: with four models, going from 0 to 1 brings the left arrow back and
// going from 2 to 3 hides the right one.
void UpgradeController::MoveRightWeapon(int32_t& index, const std::vector<engine::Ref<GameObject>>& models,
                                        GameObject* leftArrow, GameObject* rightArrow) {
    // Adding 1 to the index, rather than subtracting 1 from the unsigned size, keeps the test
    // right for an empty list too.
    if (index + 1 >= static_cast<int32_t>(models.size())) return;
    ++index;
    if (index == static_cast<int32_t>(models.size()) - 1) SetActive(rightArrow, false);
    else SetActive(leftArrow, true);
    ShowOnly(models, index);
}

void UpgradeController::MoveLeftPrimaryWeapon() {
    MoveLeftWeapon(currentPrimaryWeapon, primaryWeapon, leftArrowPrimaryWeapon.Get(), rightArrowPrimaryWeapon.Get());
}

void UpgradeController::MoveRightPrimaryWeapon() {
    MoveRightWeapon(currentPrimaryWeapon, primaryWeapon, leftArrowPrimaryWeapon.Get(), rightArrowPrimaryWeapon.Get());
}

// Works on the secondary weapon's own index, models and arrows, so the two weapon rows move
// independently.
void UpgradeController::MoveLeftSecondaryWeapon() {
    MoveLeftWeapon(currentSecondaryWeapon, secondaryWeapon, leftArrowSecondaryWeapon.Get(),
                   rightArrowSecondaryWeapon.Get());
}

void UpgradeController::MoveRightSecondaryWeapon() {
    MoveRightWeapon(currentSecondaryWeapon, secondaryWeapon, leftArrowSecondaryWeapon.Get(),
                    rightArrowSecondaryWeapon.Get());
}

}  // namespace game
