/*
 * Boots the game shell into the upgrade shop and checks what button presses do to the live save
 * record, to the stored values and to what the screen shows. Starting money, levels and skins go
 * into the store before OpenShop, because the shop takes its state from there. Presses then go
 * through Click by object name, and results are read back through Save(), the store and the static
 * lookup helpers. Recording doubles for the game services and the device capture submitted
 * achievements and opened pages; both are installed globally, so TearDown has to take them out
 * again.
 */
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/RatingScript.h"
#include "game/menus/RecordingServices.h"
#include "game/menus/UpgradeController.h"
#include "game/services/GameServices.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"
#include "game/ui/ButtonsController.h"

#include <memory>

using engine::GameObject;
using engine::Log;
using game::AchievementNames;
using game::SaveController;
using game::UpgradeController;

namespace {

// FullSlots compares these with each slot's sprite as exact strings, so they have to match the
// paths the shop assigns character for character.
constexpr const char* kFull = "Shop/Sprites/SlotFull.png";
constexpr const char* kEmpty = "Shop/Sprites/SlotEmpty.png";

// One row per upgrade on sale, so that tests can run the same checks on each. levelKey names the
// stored value and level points to the matching field of the live record, read as
// Save()->*track.level; both must mean the same upgrade.
struct Track {
    const char* panel;
    const char* button;
    const char* levelKey;
    int32_t SaveController::*level;
};
// Tests index into this table, so the order counts: rows 0 and 1 are expected to start at a price
// of 300 and row 2 at 600.
const Track kTracks[] = {
    {"JumpPowerPanel", "BuyJumpUpgradeButton", "jumpPowerUpgrade", &SaveController::jumpPowerUpgrade},
    {"DoubleJumpPowerPanel", "BuyDoubleJumpUpgradeButton", "doubleJumpPowerUpgrade",
     &SaveController::doubleJumpPowerUpgrade},
    {"SpecialPowerPanel", "BuySpecialUpgradeButton", "specialPowerUpgrade", &SaveController::specialPowerUpgrade},
};

// SetUp and TearDown are also called by hand between the cases of a loop, so both must stay
// repeatable on one fixture object. The services are created anew each time, while device_ is a
// plain member that lives as long as the test.
class UpgradeTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto services = std::make_unique<shoptest::RecordingGameServices>();
        // The raw pointer is taken before the move gives the object away; it may be used only
        // until the provider is replaced.
        services_ = services.get();
        game::GameServices::SetProvider(std::move(services));
        // Kept so that TearDown can put it back: device_ sits inside the fixture and must not stay
        // current after the test object is gone.
        previousDevice_ = &engine::Device::Current();
        engine::Device::SetCurrent(&device_);
    }
    void TearDown() override {
        // The shell goes down first, while the services and the device it may still call are in
        // place.
        ShellFixture::TearDown();
        game::GameServices::SetProvider(nullptr);
        engine::Device::SetCurrent(previousDevice_);
    }

    // Skin ownership as stored: skins listed are owned, the others not.
    void StoreOwnedSkins(const std::vector<int>& owned) {
        // The stored flag is inverted: 0 means owned and 1 means not owned. Eleven entries let
        // skin numbers 1 to 10 index the array directly, and entry 0 belongs to no card. For {1,
        // 5} the result is 0,0,1,1,1,0,1,1,1,1,1. Numbers passed in must lie within 0 to 10.
        std::vector<int32_t> values(11, 1);
        values[0] = 0;
        for (int s : owned) values[static_cast<size_t>(s)] = 0;
        SaveController::SetIntArray(*store, "skinOwned", values);
    }

    // Fill the store before calling this, since values written later are not picked up by the
    // record already loaded. A failed ASSERT here ends only this helper: the test is marked as
    // failed, but its body goes on.
    void OpenShop() {
        BootAndSettle("Upgrade");
        ASSERT_TRUE(Shop());
        ASSERT_TRUE(ViewIsEnabled(Shop()));
    }

    // Looked up on every call instead of being kept, so a test that reloads the scene does not
    // hold on to an earlier controller. It gives null while the screen is not found, which lets
    // RunUntil poll it.
    static UpgradeController* Shop() {
        GameObject* screen = Obj("Upgrade");
        return screen ? screen->GetComponent<UpgradeController>() : nullptr;
    }
    static SaveController* Save() { return Gc()->saveController.Get(); }

    // A descendant by path below a named object (active or not).
    static GameObject* Child(const std::string& root, const std::string& path) {
        GameObject* r = engine::SceneManager::Instance().FindAny(root);
        engine::Transform* t = r ? r->transform().Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // An empty path reads the named object itself. A missing object, or one without a Text, gives
    // "<missing>", so the comparison fails with a readable message instead of a null access.
    static std::string TextAt(const std::string& root, const std::string& path) {
        GameObject* g = path.empty() ? engine::SceneManager::Instance().FindAny(root) : Child(root, path);
        auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    // A missing object counts as not shown, just like one hidden by an inactive parent, so a false
    // result does not prove that the name exists.
    static bool Shown(const std::string& root, const std::string& path = "") {
        GameObject* g = path.empty() ? engine::SceneManager::Instance().FindAny(root) : Child(root, path);
        return g && g->activeInHierarchy();
    }
    // Slots with the full picture; -1 when one has neither picture.
    static int FullSlots(const std::string& panel) {
        GameObject* holder = Child(panel, "SlotsHolder");
        // A missing holder gives -1 as well, a value no expected count can equal, so it is not
        // mistaken for an empty track.
        if (!holder) return -1;
        int full = 0;
        for (int i = 0; i < holder->transform().childCount(); ++i) {
            const std::string& sprite = holder->transform().GetChild(i)->gameObject()->GetComponent<engine::Image>()->sprite;
            if (sprite == kFull) ++full;
            else if (sprite != kEmpty) return -1;
        }
        return full;
    }
    static std::string PreviewMaterial() {
        auto* renderer = engine::SceneManager::Instance().FindAny("HeroPreview")->GetComponent<engine::MeshRenderer>();
        return renderer->effectiveMaterial().name;
    }
    // The marks on a skin card, in the order tests write them: Card{true, false, false} is the
    // skin being worn, Card{false, true, true} a locked one being previewed. An owned skin that is
    // not worn has all three false. The defaulted comparison lets EXPECT_EQ take a whole card.
    struct Card {
        bool equipped, lock, selected;
        bool operator==(const Card&) const = default;
    };
    static Card CardOf(int skin) {
        const std::string card = "SelectSkin" + std::to_string(skin);
        return {Shown(card, "Equipped"), Shown(card, "Lock"), Shown(card, "Selected")};
    }
    static std::string SkinMaterial(int skin) { return "Materials/Skins/Skin" + std::to_string(skin); }

    shoptest::RecordingGameServices* services_ = nullptr;
    shoptest::RecordingDevice device_;
    engine::Device* previousDevice_ = nullptr;
};

// Nothing is stored beforehand, so this pins the starting state: level 0 out of 10 on every track,
// no money, skin 1 worn, and the armour view in front.
TEST_F(UpgradeTest, AFreshShopShowsEmptySlotsTheFirstPricesAndTheFirstSkinEquipped) {
    OpenShop();
    EXPECT_EQ(TextAt("TotalXP_Upgrade", ""), "0");
    const char* prices[] = {"300", "300", "600"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kTracks[i].panel);
        EXPECT_EQ(FullSlots(kTracks[i].panel), 0);
        EXPECT_EQ(Child(kTracks[i].panel, "SlotsHolder")->transform().childCount(), 10);
        EXPECT_EQ(TextAt(kTracks[i].panel, std::string(kTracks[i].button) + "/PriceText"), prices[i]);
        EXPECT_TRUE(Shown(kTracks[i].button));
    }
    EXPECT_EQ(CardOf(1), (Card{true, false, false}));
    // Skins 2 to 10 start locked and none is marked as selected; skin 1 alone needs no purchase.
    for (int s = 2; s <= 10; ++s) EXPECT_EQ(CardOf(s), (Card{false, true, false})) << "skin " << s;
    EXPECT_FALSE(Shown("CharLock_Upgrade"));
    EXPECT_FALSE(Shown("BuyMaterialButton"));
    EXPECT_FALSE(Shown("likeButton"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(1));
    EXPECT_TRUE(Shown("ArmorView"));
    EXPECT_FALSE(Shown("WeaponView"));
}

// Holding exactly the price must be enough: 300 - 300 leaves 0, one slot turns full, and the label
// moves on to the next price, from 300 to 600 or from 600 to 1200. A strict "more than the price"
// comparison in the shop would fail here.
TEST_F(UpgradeTest, ALevelBoughtWithExactlyItsPriceLeavesNothingAndOutlivesTheVisit) {
    struct Case {
        int track;
        int32_t money;
        const char* nextPrice;
    };
    const Case cases[] = {{0, 300, "600"}, {1, 300, "600"}, {2, 600, "1200"}};
    for (const Case& c : cases) {
        const Track& track = kTracks[c.track];
        SCOPED_TRACE(track.panel);
        store->SetInt("money", c.money);
        OpenShop();
        Click(track.button);
        EXPECT_EQ(Save()->money, 0);
        EXPECT_EQ(Save()->*track.level, 1);
        EXPECT_EQ(TextAt("TotalXP_Upgrade", ""), "0");
        EXPECT_EQ(FullSlots(track.panel), 1);
        EXPECT_EQ(TextAt(track.panel, std::string(track.button) + "/PriceText"), c.nextPrice);
        // The purchase must reach the store at once, without leaving the shop.
        EXPECT_EQ(store->GetInt("money"), 0);
        EXPECT_EQ(store->GetInt(track.levelKey), 1);

        // Back in the shop, the panels are rebuilt from the record.
        Current()->LoadNewScene(game::SceneNames::Upgrade, true);
        ASSERT_TRUE(RunUntil([] { return Shop() && ViewIsEnabled(Shop()); }, 3.0f));
        EXPECT_EQ(FullSlots(track.panel), 1);
        EXPECT_EQ(TextAt("TotalXP_Upgrade", ""), "0");
        // The framework sets the fixture up once per test, so the loop renews it for each case.
        // The SetUp after the last case is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// 299 is one short of the first jump price of 300 and well under the 600 for the special upgrade.
// The store is changed only after the shop has loaded 299 into its record, so a stray save would
// put 299 over the 12345 and be noticed.
TEST_F(UpgradeTest, TooLittleCurrencyBuysNothingAndSavesNothing) {
    store->SetInt("money", 299);
    OpenShop();
    store->SetInt("money", 12345);  // a save would overwrite it
    Click("BuyJumpUpgradeButton");
    Click("BuySpecialUpgradeButton");
    EXPECT_EQ(Save()->money, 299);
    EXPECT_EQ(Save()->jumpPowerUpgrade, 0);
    EXPECT_EQ(Save()->specialPowerUpgrade, 0);
    EXPECT_EQ(FullSlots("JumpPowerPanel"), 0);
    EXPECT_EQ(TextAt("TotalXP_Upgrade", ""), "299");
    EXPECT_EQ(store->GetInt("money"), 12345);
}

// With nine levels stored the label shows the price of the tenth, 4000, and 4500 - 4000 leaves
// 500. Only the jump button may go; the double jump track is still at level 0 and keeps its
// button.
TEST_F(UpgradeTest, TheTenthLevelFillsEverySlotAndHidesItsButtonOnly) {
    store->SetInt("jumpPowerUpgrade", 9);
    store->SetInt("money", 4500);
    OpenShop();
    EXPECT_EQ(FullSlots("JumpPowerPanel"), 9);
    EXPECT_EQ(TextAt("JumpPowerPanel", "BuyJumpUpgradeButton/PriceText"), "4000");
    Click("BuyJumpUpgradeButton");
    EXPECT_EQ(Save()->jumpPowerUpgrade, 10);
    EXPECT_EQ(Save()->money, 500);
    EXPECT_EQ(FullSlots("JumpPowerPanel"), 10);
    EXPECT_FALSE(Shown("BuyJumpUpgradeButton"));
    EXPECT_TRUE(Shown("BuyDoubleJumpUpgradeButton"));

    // A call past the last level (no button left to press) changes nothing.
    Shop()->BuyJumpUpgrades();
    EXPECT_EQ(Save()->jumpPowerUpgrade, 10);
    EXPECT_EQ(Save()->money, 500);
}

// Skins 1 and 5 are owned, so a press on 4 only previews while a press on 5 equips. Previewing
// changes the model, the lock and the price, but not currentSkin.
TEST_F(UpgradeTest, ALockedSkinIsPreviewedWithItsPriceAndAnOwnedOneIsEquippedAtOnce) {
    StoreOwnedSkins({1, 5});
    OpenShop();
    Click("SelectSkin4");
    EXPECT_EQ(CardOf(4), (Card{false, true, true}));
    EXPECT_EQ(CardOf(1), (Card{true, false, false}));
    EXPECT_TRUE(Shown("CharLock_Upgrade"));
    // The visible part is checked on the Buy child, which also carries the price label, and not
    // only on the object around it.
    EXPECT_TRUE(Shown("BuyMaterialButton", "Buy"));
    EXPECT_EQ(TextAt("BuyMaterialButton", "Buy/PriceText"), "2000");
    EXPECT_FALSE(Shown("likeButton"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(4));
    EXPECT_EQ(Save()->currentSkin, 1);

    Click("SelectSkin5");
    EXPECT_EQ(Save()->currentSkin, 5);
    EXPECT_EQ(store->GetInt("currentSkin"), 5);
    // Equipping moves the worn mark from 1 to 5 and takes the selection off 4, which stays locked
    // because looking at it bought nothing.
    EXPECT_EQ(CardOf(5), (Card{true, false, false}));
    EXPECT_EQ(CardOf(1), (Card{false, false, false}));
    EXPECT_EQ(CardOf(4), (Card{false, true, false}));
    EXPECT_FALSE(Shown("CharLock_Upgrade"));
    EXPECT_FALSE(Shown("BuyMaterialButton"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(5));
}

// The price of skin 3 is 1000, so the balance ends at 0. The purchase equips the skin without a
// second press, and both the money and the choice are stored.
TEST_F(UpgradeTest, BuyingSkinThreeWithExactlyItsPriceOwnsAndEquipsIt) {
    store->SetInt("money", 1000);
    OpenShop();
    Click("SelectSkin3");
    Click("BuyMaterialButton");
    EXPECT_EQ(Save()->money, 0);
    // 0 is the owned value here, as in StoreOwnedSkins.
    EXPECT_EQ(Save()->skinOwned[3], 0);
    EXPECT_EQ(Save()->currentSkin, 3);
    EXPECT_EQ(store->GetInt("currentSkin"), 3);
    EXPECT_EQ(store->GetInt("money"), 0);
    EXPECT_EQ(TextAt("TotalXP_Upgrade", ""), "0");
    EXPECT_EQ(CardOf(3), (Card{true, false, false}));
    EXPECT_FALSE(Shown("BuyMaterialButton"));
    EXPECT_FALSE(Shown("CharLock_Upgrade"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(3));
    EXPECT_EQ(Log::Count("analytics event: skin 3"), 1u);
    EXPECT_EQ(services_->Submitted(AchievementNames::beautiful), 1);
    // With only skins 1 and 3 owned, the achievement for the first six must stay unsubmitted.
    EXPECT_EQ(services_->Submitted(AchievementNames::so_fabulous), 0);
}

// One short of the price of 1000. The refused purchase also ends the preview: the buy button
// disappears and the model goes back to skin 1, while the record, the event log and the
// achievements stay as they were.
TEST_F(UpgradeTest, ASkinOutOfReachChangesNothingAndThePreviewReturnsToTheEquippedOne) {
    store->SetInt("money", 999);
    OpenShop();
    Click("SelectSkin3");
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(3));
    Click("BuyMaterialButton");
    EXPECT_EQ(Save()->money, 999);
    EXPECT_EQ(Save()->skinOwned[3], 1);
    EXPECT_EQ(Save()->currentSkin, 1);
    EXPECT_FALSE(Shown("BuyMaterialButton"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(1));
    EXPECT_FALSE(Log::Contains("analytics event: skin"));
    EXPECT_EQ(services_->Submitted(AchievementNames::beautiful), 0);
}

// Skin 2 is offered through the like button instead of a price, so the balance of 50 must come out
// unchanged. Otherwise the reward acts like a purchase: owned, equipped, stored, logged once and
// counted for the achievement.
TEST_F(UpgradeTest, TheLikeRewardGivesSkinTwoForNothingAfterOpeningTheSocialPage) {
    store->SetInt("money", 50);
    OpenShop();
    Click("SelectSkin2");
    EXPECT_TRUE(Shown("likeButton"));
    EXPECT_FALSE(Shown("BuyMaterialButton"));
    Click("likeButton");
    ASSERT_EQ(device_.opened.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(device_.opened[0].rfind("http", 0), 0u) << device_.opened[0];
    EXPECT_EQ(Save()->money, 50);
    EXPECT_EQ(Save()->skinOwned[2], 0);
    EXPECT_EQ(Save()->currentSkin, 2);
    EXPECT_EQ(store->GetInt("currentSkin"), 2);
    EXPECT_EQ(CardOf(2), (Card{true, false, false}));
    EXPECT_FALSE(Shown("likeButton"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(2));
    EXPECT_EQ(Log::Count("analytics event: skin 2"), 1u);
    EXPECT_EQ(services_->Submitted(AchievementNames::beautiful), 1);
}

// The second way to the reward: RateUs on a separate object that holds a reference to the shop.
// Skin 2 has to be selected first, because the reward applies to the skin being previewed.
TEST_F(UpgradeTest, TheRatingControlGrantsTheSameRewardAndHidesItself) {
    OpenShop();
    Click("SelectSkin2");
    GameObject* like = engine::SceneManager::Instance().CreateObject("LikeControl");
    auto* rating = like->AddComponent<game::RatingScript>();
    rating->UpgradeController = Shop();
    rating->RateUs();
    EXPECT_EQ(device_.opened.size(), 1u);
    EXPECT_EQ(Save()->currentSkin, 2);
    EXPECT_EQ(Save()->skinOwned[2], 0);
    EXPECT_FALSE(like->activeSelf());
}

// The like button belongs to skin 2 while it is not owned; from any other skin neither the
// button nor the like control buys anything.
TEST_F(UpgradeTest, TheLikeRewardIsOfferedOnlyForSkinTwoNotOwned) {
    store->SetInt("money", 50);
    OpenShop();
    Click("SelectSkin2");
    ASSERT_TRUE(Shown("likeButton"));
    Click("SelectSkin1");
    EXPECT_FALSE(Shown("likeButton"));

    GameObject* like = engine::SceneManager::Instance().CreateObject("LikeControl");
    auto* rating = like->AddComponent<game::RatingScript>();
    rating->UpgradeController = Shop();
    // With skin 1 selected, RateUs must leave skin 2 unowned (1) and must not treat skin 1 as
    // newly bought.
    rating->RateUs();
    EXPECT_EQ(Save()->currentSkin, 1);
    EXPECT_EQ(Save()->skinOwned[2], 1);
    EXPECT_EQ(services_->Submitted(AchievementNames::beautiful), 0);
    EXPECT_FALSE(Log::Contains("analytics event: skin 1"));
}

// The first case completes skins 1 to 6 by paying for 6, the second by getting 2 through the like
// button. The count is 0 after opening with five of them owned, so the submission comes from the
// sixth skin and not from the visit.
TEST_F(UpgradeTest, OwningTheFirstSixSkinsAfterAPurchaseOrTheLikeRewardSubmitsSoFabulous) {
    struct Case {
        std::vector<int> owned;
        int buy;
        const char* button;
    };
    const Case cases[] = {{{1, 2, 3, 4, 5}, 6, "BuyMaterialButton"}, {{1, 3, 4, 5, 6}, 2, "likeButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StoreOwnedSkins(c.owned);
        store->SetInt("money", 6000);
        OpenShop();
        EXPECT_EQ(services_->Submitted(AchievementNames::so_fabulous), 0);
        Click("SelectSkin" + std::to_string(c.buy));
        Click(c.button);
        EXPECT_EQ(Save()->currentSkin, c.buy);
        EXPECT_EQ(services_->Submitted(AchievementNames::so_fabulous), 1);
        TearDown();
        SetUp();
    }
}

// The condition is checked on each frame, not on a purchase. One level short, at 9 of 10, five
// frames submit nothing; once the live record is set to 10, five frames submit five times.
TEST_F(UpgradeTest, EveryFrameWithAllSixSkinsAndEveryLevelSubmitsGameOver) {
    StoreOwnedSkins({1, 2, 3, 4, 5, 6});
    store->SetInt("jumpPowerUpgrade", 10);
    store->SetInt("doubleJumpPowerUpgrade", 10);
    store->SetInt("specialPowerUpgrade", 9);
    OpenShop();
    Frames(5);
    EXPECT_EQ(services_->Submitted(AchievementNames::game_over), 0);
    Save()->specialPowerUpgrade = 10;
    // Taken after the change but before the next frame, so the difference covers exactly the five
    // frames that follow.
    const int before = services_->Submitted(AchievementNames::game_over);
    Frames(5);
    EXPECT_EQ(services_->Submitted(AchievementNames::game_over) - before, 5);
}

// Skin 7 is stored as worn and owned. Opening the shop must select it without passing through skin
// 1, which would overwrite the stored choice.
TEST_F(UpgradeTest, TheVisitStartsAtTheEquippedSkinAndDoesNotReequipSkinOne) {
    StoreOwnedSkins({1, 7});
    store->SetInt("currentSkin", 7);
    OpenShop();
    EXPECT_EQ(Shop()->SelectedSkin(), 7);
    EXPECT_EQ(Save()->currentSkin, 7);
    EXPECT_EQ(store->GetInt("currentSkin"), 7);
    EXPECT_EQ(CardOf(7), (Card{true, false, false}));
    EXPECT_EQ(CardOf(1), (Card{false, false, false}));
    EXPECT_FALSE(Shown("CharLock_Upgrade"));
    EXPECT_EQ(PreviewMaterial(), SkinMaterial(7));
}

// SelectSkin10 must be read as 10, not as 1 or 0 from a single digit. The odd names cover a number
// above the range, one below it, and two names without digits.
TEST_F(UpgradeTest, SkinNumbersAreAllTheTrailingDigitsAndOtherNamesAreIgnored) {
    StoreOwnedSkins({1, 10});
    OpenShop();
    Click("SelectSkin10");
    EXPECT_EQ(Save()->currentSkin, 10);
    EXPECT_EQ(CardOf(10), (Card{true, false, false}));
    EXPECT_EQ(CardOf(1), (Card{false, false, false}));

    for (const char* name : {"SelectSkin11", "SelectSkin0", "SkinPanel", "SelectSkin"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the message found below belongs to this press. The object is
        // destroyed at the end of the pass so that it does not stay in the scene for the next
        // name.
        Log::ClearCapture();
        GameObject* odd = engine::SceneManager::Instance().CreateObject(name);
        Gc()->buttonsController->TriggerButtonDown(odd);
        EXPECT_TRUE(Log::Contains(std::string(name) + " names no skin"));
        EXPECT_EQ(Shop()->SelectedSkin(), 10);
        EXPECT_EQ(Save()->currentSkin, 10);
        engine::Engine::Get().DestroyImmediate(odd);
    }
}

TEST_F(UpgradeTest, WeaponArrowsBrowseThreeModelsAndStopAtTheEnds) {
    OpenShop();
    Click("WeaponButton_Upgrade");
    EXPECT_TRUE(Shown("WeaponView"));
    EXPECT_TRUE(Shown("WeaponRack"));
    EXPECT_FALSE(Shown("ArmorView"));
    EXPECT_FALSE(Shown("HeroPreview"));

    // Joins the names of all active models with commas. Two models left on together would read
    // "Blaster,Rifle" and fail the comparison, so each check also proves that exactly one is
    // shown.
    auto shownModel = [](const char* side) {
        std::string shown;
        GameObject* holder = Child("WeaponRack", side);
        for (int i = 0; i < holder->transform().childCount(); ++i)
            if (holder->transform().GetChild(i)->gameObject()->activeSelf())
                shown += (shown.empty() ? "" : ",") + holder->transform().GetChild(i)->gameObject()->name;
        return shown;
    };
    EXPECT_EQ(shownModel("Primary"), "Blaster");
    EXPECT_EQ(shownModel("Secondary"), "Launcher");
    EXPECT_FALSE(Shown("LeftArrow_PrimaryWeapon"));
    EXPECT_TRUE(Shown("RightArrow_PrimaryWeapon"));

    Click("RightArrow_PrimaryWeapon");
    EXPECT_EQ(shownModel("Primary"), "Rifle");
    EXPECT_TRUE(Shown("LeftArrow_PrimaryWeapon"));
    EXPECT_TRUE(Shown("RightArrow_PrimaryWeapon"));
    Click("RightArrow_PrimaryWeapon");
    EXPECT_EQ(shownModel("Primary"), "Cannon");
    EXPECT_FALSE(Shown("RightArrow_PrimaryWeapon"));
    // The right arrow is hidden at the last model, so the method is called directly to show that
    // the index stops there instead of wrapping round to Blaster. The left end is tested the same
    // way below.
    Shop()->MoveRightPrimaryWeapon();
    EXPECT_EQ(shownModel("Primary"), "Cannon");
    Click("LeftArrow_PrimaryWeapon");
    EXPECT_EQ(shownModel("Primary"), "Rifle");
    EXPECT_TRUE(Shown("RightArrow_PrimaryWeapon"));
    Click("LeftArrow_PrimaryWeapon");
    EXPECT_EQ(shownModel("Primary"), "Blaster");
    EXPECT_FALSE(Shown("LeftArrow_PrimaryWeapon"));
    Shop()->MoveLeftPrimaryWeapon();
    EXPECT_EQ(shownModel("Primary"), "Blaster");
    EXPECT_EQ(shownModel("Secondary"), "Launcher");

    Click("RightArrow_SecondaryWeapon");
    EXPECT_EQ(shownModel("Secondary"), "MissilePod");
    // Each side keeps its own position: moving the secondary one leaves the primary where it was.
    EXPECT_EQ(shownModel("Primary"), "Blaster");

    // One armour model: the armour arrows have nowhere to go.
    Shop()->MoveRightArmor();
    Shop()->MoveLeftArmor();
    Shop()->MoveLeftArmor();
    // The index is read through the type's field table by name, and arrives as a number that is
    // compared as a double.
    EXPECT_EQ(Shop()->typeInfo()->FindField("currentPlayer")->get(*Shop()).number, 0.0);

    Click("ArmorsButton_Upgrade");
    EXPECT_FALSE(Shown("WeaponView"));
    EXPECT_FALSE(Shown("WeaponRack"));
    EXPECT_TRUE(Shown("ArmorView"));
    EXPECT_TRUE(Shown("HeroPreview"));
}

// One pixel sideways is one degree about the vertical axis: 1400 to 1430 gives 30 on both objects,
// and the 2 pixels of vertical movement add nothing.
TEST_F(UpgradeTest, ADragTurnsThePedestalAndTheArmourModelByThePixelsMoved) {
    OpenShop();
    GameObject* pedestal = Obj("Platforma");
    GameObject* hero = Obj("HeroPreview");
    const float pedestalBefore = pedestal->transform().localEulerAngles().y;
    const float heroBefore = hero->transform().localEulerAngles().y;
    engine::Input::InjectPointerDown(1, {1400.0f, 700.0f});
    // Each pointer event gets a frame of its own, so that the press, the move and the release are
    // handled as separate steps.
    Frames(1);
    engine::Input::InjectPointerMove(1, {1430.0f, 702.0f});
    Frames(1);
    engine::Input::InjectPointerUp(1);
    Frames(2);
    EXPECT_NEAR(pedestal->transform().localEulerAngles().y - pedestalBefore, 30.0f, 1e-2f);
    EXPECT_NEAR(hero->transform().localEulerAngles().y - heroBefore, 30.0f, 1e-2f);
}

}  // namespace
