/*
 * Checks the level select screen by writing saved progress into the store, booting the scene and
 * reading back what it shows. A test calls Progress first and Enter second, because the scene
 * takes its level, money and prices from the store as it starts. Presses then go through Click, or
 * straight to the buttons hub, and their effects are checked in the controller's fields, the
 * visible objects, the in-memory save and the store. Loops over cases reset the engine before each
 * boot, so no scene carries over.
 */
#include "FrontMenusFixture.h"

#include "engine/core/Transform.h"
#include "game/menus/LevelSelectController.h"

using engine::GameObject;
using engine::Log;
using game::LevelSelectController;
using game::SaveController;

namespace {

// The helpers look objects up by name on every call and keep no pointer, so they report the scene
// as it is at that moment and stay usable after an engine reset.
class LevelSelectTest : public frontmenus::FrontMenusFixture {
protected:
    // Progress written before the scene starts, as a saved game would leave it.
    void Progress(int32_t level, int32_t money, std::vector<int32_t> prices = {0, 0, 5000, 10000}) {
        // The arrays below are indexed by level number, with slot 0 as filler. For level 2 the
        // default price is 5000, the coins 340 and the distance 1502. A price of 0 means the level
        // is already unlocked.
        store->SetInt("currentLevel", level);
        store->SetInt("money", money);
        SaveController::SetIntArray(*store, "levelsUnlockPrice", prices);
        SaveController::SetIntArray(*store, "highScoreXP", {0, 120, 340, 560});
        SaveController::SetIntArray(*store, "highScoreDistance", {0, 1001, 1502, 2003});
    }
    void Enter(bool tutorialDone = true) {
        // The flag has to be in the store before the boot. With false nothing is written, so the
        // key stays as the test left it.
        if (tutorialDone) store->SetInt("tutorial", 1);
        BootAndSettle("LevelSelect");
    }
    static LevelSelectController* Screen() {
        GameObject* g = Obj("LevelSelect");
        return g ? g->GetComponent<LevelSelectController>() : nullptr;
    }
    // Reads a controller field by name through its type information and narrows the number to an
    // integer. The screen and the field must both exist, since neither pointer is checked.
    static int32_t Field(const char* name) {
        return static_cast<int32_t>(Screen()->typeInfo()->FindField(name)->get(*Screen()).number);
    }
    static float StripX() { return Obj("LevelsHolder_Select")->transform().localPosition().x; }
    // Obj gives null for a hidden object, so a plain null check serves as the visibility test here
    // and in Locks.
    static bool OfferShown() { return Obj("UnlockLevelHolder_Select") != nullptr; }
    static std::vector<bool> Locks() {
        return {Obj("Lock01") != nullptr, Obj("Lock02") != nullptr, Obj("Lock03") != nullptr};
    }
    static std::vector<bool> CardsInteractable() {
        return {Interactable("SelectLevel01"), Interactable("SelectLevel02"), Interactable("SelectLevel03")};
    }
};

TEST_F(LevelSelectTest, TheScreenOpensOnTheLastLevelWithItsTextsOfferAndCard) {
    struct Case {
        int32_t level;
        float stripX;
        const char* price;  // nullptr: unlocked, no offer
        std::vector<bool> cards;
        const char* description;
        const char* coins;
        const char* distance;
    };
    // The strip moves -292 per level after the first, so level 3 rests at 2 * -292 = -584. Only
    // the card of the level in view can be interactable, and only when its price is 0, which is
    // why levels 2 and 3 have no usable card here.
    const Case cases[] = {
        {1, 0.0f, nullptr, {true, false, false},
         "STAGE 1 : Navigate the halted traffic of the disaster striken, Sun city", "120", "1001"},
        {2, -292.0f, "5000", {false, false, false},
         "STAGE 2 : Take to the city rooftops and enjoy the ride", "340", "1502"},
        {3, -584.0f, "10000", {false, false, false}, "STAGE 3 : Damn platforms are so damned small", "560", "2003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Engine::Reset();
        Progress(c.level, 777);
        Enter();
        ASSERT_TRUE(Screen());
        // moveMultiplier counts from zero while localCurrentLevel counts from one, so level 3
        // gives 2 and 3.
        EXPECT_EQ(Field("moveMultiplier"), c.level - 1);
        EXPECT_EQ(Field("localCurrentLevel"), c.level);
        EXPECT_FLOAT_EQ(StripX(), c.stripX);
        EXPECT_EQ(TextOf("LevelDescriptionText_Select"), c.description);
        EXPECT_EQ(TextOf("HighScoreXPText_Select"), c.coins);
        EXPECT_EQ(TextOf("HighScoreDistanceText_Select"), c.distance);
        EXPECT_EQ(TextOf("TotalXP_Select"), "777");
        EXPECT_EQ(OfferShown(), c.price != nullptr);
        // An unlocked level has no offer and its expected price is null, which must not reach the
        // string comparison.
        if (c.price) {
            EXPECT_EQ(TextOf("PriceText"), c.price);
        }
        EXPECT_EQ(CardsInteractable(), c.cards);
    }
}

TEST_F(LevelSelectTest, AnUnlockNeedsTheWholePrice) {
    struct Case {
        int32_t money;
        int32_t moneyAfter;
        int32_t priceAfter;
        int events;
    };
    // The cases sit around the price of 5000: 4999 is refused and nothing changes, 5000 is
    // accepted and leaves 0, and 7500 leaves 2500. A bought level has its price set to 0.
    for (const Case c : {Case{4999, 4999, 5000, 0}, Case{5000, 0, 0, 1}, Case{7500, 2500, 0, 1}}) {
        SCOPED_TRACE(c.money);
        engine::Engine::Reset();
        // The events are counted per case and a purchase is written to the store, so both are
        // emptied before the next case starts.
        events.clear();
        store->DeleteAll();
        Progress(2, c.money);
        Enter();
        Click("UnlockLevButton");
        EXPECT_EQ(Save().money, c.moneyAfter);
        EXPECT_EQ(Save().levelsUnlockPrice[2], c.priceAfter);
        EXPECT_EQ(TextOf("TotalXP_Select"), std::to_string(c.moneyAfter));
        EXPECT_EQ(Events("level2unlocked"), c.events);
        const bool bought = c.priceAfter == 0;
        EXPECT_EQ(OfferShown(), !bought);
        EXPECT_EQ(Interactable("SelectLevel02"), bought);
        // Level 1 costs nothing and level 3 still costs 10000, so only the middle padlock depends
        // on the purchase.
        EXPECT_EQ(Locks(), (std::vector<bool>{false, !bought, true}));
        // A purchase is saved; a refused one leaves the store as it was.
        EXPECT_EQ(store->GetInt("money"), c.moneyAfter);
        EXPECT_EQ(StoredArray("levelsUnlockPrice")[2], c.priceAfter);
    }
}

TEST_F(LevelSelectTest, EachUnlockOfLevelThreeIsRecordedOnce) {
    Progress(3, 25000);
    Enter();
    Click("UnlockLevButton");
    EXPECT_EQ(Events("level3unlocked"), 1);
    EXPECT_EQ(Events("level2unlocked"), 0);
    // The price of 10000 is taken once: 25000 - 10000 = 15000.
    EXPECT_EQ(Save().money, 15000);
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(Interactable("SelectLevel03"));
}

TEST_F(LevelSelectTest, ChoosingAnUnlockedLevelStoresItAndStartsThatLevel) {
    // The zero at index 2 unlocks level 2, so its card works although the player has no money.
    Progress(2, 0, {0, 0, 0, 10000});
    Enter();
    Click("SelectLevel02");
    EXPECT_EQ(Save().currentLevel, 2);
    EXPECT_EQ(store->GetInt("currentLevel"), 2);
    EXPECT_TRUE(game::AssetsController::isLoading);
    EXPECT_EQ(Loader()->levelToLoad, "Level_2");
}

TEST_F(LevelSelectTest, ALockedCardCannotBeChosen) {
    Progress(3, 0);
    Enter();
    Click("SelectLevel03");
    EXPECT_FALSE(game::AssetsController::isLoading);
    // The saved level was 3 before the press, so this shows it is unchanged, while the loading
    // flag above shows that no level was started.
    EXPECT_EQ(Save().currentLevel, 3);
}

TEST_F(LevelSelectTest, BackGoesToTheShop) {
    Progress(1, 0);
    Enter();
    Click("BackButton_Select");
    EXPECT_TRUE(game::AssetsController::isLoading);
    EXPECT_EQ(Loader()->levelToLoad, "Upgrade");
}

TEST_F(LevelSelectTest, LevelNumbersComeFromTheLastTwoCharactersOfAnExistingLevel) {
    struct Case {
        const char* name;
        int32_t level;
    };
    // A result of 0 means no level. 04, 00 and 99 are numbers outside levels 1 to 3,
    // "SelectLevel1" ends in "l1" and "SelectLevel-1" in "-1", which are not two digits, and "1"
    // and the empty name are too short.
    for (const Case c :
         {Case{"SelectLevel01", 1}, Case{"SelectLevel03", 3}, Case{"Level02", 2}, Case{"SelectLevel04", 0},
          Case{"SelectLevel00", 0}, Case{"SelectLevel99", 0}, Case{"SelectLevel1", 0}, Case{"SelectLevel-1", 0},
          Case{"Level", 0}, Case{"1", 0}, Case{"", 0}}) {
        EXPECT_EQ(LevelSelectController::LevelFromButtonName(c.name), c.level) << c.name;
    }
}

TEST_F(LevelSelectTest, AButtonNamingNoLevelIsIgnoredWithALogLine) {
    Progress(1, 0);
    Enter();
    // The first name ends in digits but there is no level 7; the second ends in letters. Both must
    // take the same path.
    for (const char* name : {"SelectLevel07", "LevelSelectBanner"}) {
        SCOPED_TRACE(name);
        GameObject* odd = engine::SceneManager::Instance().CreateObject(name, &Obj("LevelSelect")->transform(), true);
        // The made-up button is handed straight to the hub, so the name reaches the controller
        // without a real click on the screen.
        Gc()->buttonsController->TriggerButtonDown(odd);
        EXPECT_TRUE(
            Log::Contains(std::string("Level select: button ") + name + " does not end in the number of a level"));
        EXPECT_FALSE(game::AssetsController::isLoading);
        EXPECT_EQ(Save().currentLevel, 1);
        EXPECT_EQ(store->GetInt("currentLevel"), 1);
    }
}

TEST_F(LevelSelectTest, PreviousAndNextStayLockedUntilTheTutorialIsDone) {
    Progress(2, 0);
    Enter(false);
    GameObject* screen = Obj("LevelSelect");
    // Pins the arrows to child indexes 4 and 5, so reordering the screen's children fails here
    // even when the names are kept.
    EXPECT_EQ(screen->transform().GetChild(4)->gameObject()->name, "PrevButton_Select");
    EXPECT_EQ(screen->transform().GetChild(5)->gameObject()->name, "NextButton_Select");
    EXPECT_FALSE(Interactable("PrevButton_Select"));
    EXPECT_FALSE(Interactable("NextButton_Select"));
    Click("NextButton_Select");
    // Half a second is longer than the 0.4 seconds the sliding test allows, so a slide started by
    // mistake would show in the position below.
    Seconds(0.5f);
    EXPECT_EQ(Field("localCurrentLevel"), 2);
    EXPECT_FLOAT_EQ(StripX(), -292.0f);
    EXPECT_TRUE(Interactable("BackButton_Select"));
}

TEST_F(LevelSelectTest, PreviousAndNextSlideTheStripAndUpdateTheTexts) {
    Progress(1, 0, {0, 0, 0, 10000});
    Enter();
    EXPECT_EQ(Obj("PrevButton_Select"), nullptr);  // nothing before the first stage
    EXPECT_TRUE(Interactable("NextButton_Select"));

    struct Step {
        const char* button;
        int32_t level;
        std::vector<bool> cards;
        bool offer;
        bool prevShown, nextShown;
    };
    // At the ends of the strip the arrow is hidden; the hub still guards a press made anyway.
    const Step steps[] = {
        {"PrevButton_Select", 1, {true, false, false}, false, false, true},  // already the first level
        {"NextButton_Select", 2, {false, true, false}, false, true, true},
        {"NextButton_Select", 3, {false, false, false}, true, true, false},
        {"NextButton_Select", 3, {false, false, false}, true, true, false},  // already the last level
        {"PrevButton_Select", 2, {false, true, false}, false, true, true},
    };
    // The steps form one walk: each starts at the level the step before it left, so their order
    // matters. Texts, offer and arrows are checked before the slide is given time to finish.
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + std::to_string(s.level));
        // A hidden arrow cannot be found by Obj, so FindAny fetches it and the press goes to the
        // hub directly.
        if (Obj(s.button)) Click(s.button);
        else Gc()->buttonsController->TriggerButtonDown(engine::SceneManager::Instance().FindAny(s.button));
        EXPECT_EQ(Field("localCurrentLevel"), s.level);
        EXPECT_EQ(Field("moveMultiplier"), s.level - 1);
        EXPECT_EQ(TextOf("LevelDescriptionText_Select"), Screen()->levelDescription[static_cast<size_t>(s.level)]);
        // Rebuilds the stored distances: level 2 gives 1000 + 1002 - 500 = 1502.
        EXPECT_EQ(TextOf("HighScoreDistanceText_Select"), std::to_string(1000 + s.level * 501 - 500));
        EXPECT_EQ(OfferShown(), s.offer);
        EXPECT_EQ(Obj("PrevButton_Select") != nullptr, s.prevShown);
        EXPECT_EQ(Obj("NextButton_Select") != nullptr, s.nextShown);
        // The position and the cards are checked after this wait, once the strip has come to rest.
        Seconds(0.4f);
        EXPECT_NEAR(StripX(), (s.level - 1) * -292.0f, 1e-3f);
        EXPECT_EQ(CardsInteractable(), s.cards);
    }
}

TEST_F(LevelSelectTest, BeforeTheFirstRunAHintExplainsTheDimmedArrowsAndLockedStagesShowAPadlock) {
    Progress(1, 0, {0, 0, 5000, 10000});
    Enter(false);
    EXPECT_NE(Obj("ArrowsHint_Select"), nullptr);
    EXPECT_EQ(Locks(), (std::vector<bool>{false, true, true}));
}

TEST_F(LevelSelectTest, AfterTheFirstRunTheHintGoesAndOnlyStagesForSaleKeepAPadlock) {
    // Level 2 is free here, unlike in the test before, so its padlock must be gone while level 3
    // keeps one.
    Progress(1, 0, {0, 0, 0, 10000});
    Enter();
    EXPECT_EQ(Obj("ArrowsHint_Select"), nullptr);
    EXPECT_EQ(Locks(), (std::vector<bool>{false, false, true}));
}

}  // namespace
