/*
 * Checks the title screen: the consent question at first launch, the outside links, the one-time
 * rate and like buttons, and the ways to the shop and the popups. Stored flags and the ads
 * provider are set up before Title boots the scene, since they decide what it shows. Clicks are
 * then followed to the ad calls, opened pages, saved values and loading state. Cases that share
 * the store clear it between boots where old answers would matter.
 */
#include "FrontMenusFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "game/menus/TitleScreenController.h"
#include "game/services/ServicesConfig.h"

using engine::GameObject;

namespace {

class TitleScreenTest : public frontmenus::FrontMenusFixture {
protected:
    static engine::CanvasGroup* Panel() {
        GameObject* g = Obj("ConsentPanel_TitleScreen");
        return g ? g->GetComponent<engine::CanvasGroup>() : nullptr;
    }
    // All three settings must agree. A missing panel, or one halfway between the states, counts as
    // neither shown nor hidden, so PanelHidden is not simply the opposite of this.
    static bool PanelShown() {
        const engine::CanvasGroup* p = Panel();
        return p && p->alphaValue == 1.0f && p->interactable && p->blocksRaycasts;
    }
    // A hidden panel still has to exist: it is made invisible and lets clicks through to the
    // buttons beneath.
    static bool PanelHidden() {
        const engine::CanvasGroup* p = Panel();
        return p && p->alphaValue == 0.0f && !p->interactable && !p->blocksRaycasts;
    }
    static const game::ServicesConfig& Config() { return game::ServicesConfig::Current(); }
};

TEST_F(TitleScreenTest, AFirstLaunchAsksForConsentAndTheAnswerIsRecordedSavedAndHidden) {
    struct Case {
        const char* button;
        const char* recorded;
    };
    for (const Case c : {Case{"AcceptConsent_TitleScreen", "consent personalised"},
                         Case{"DeclineConsent_TitleScreen", "consent not personalised"}}) {
        SCOPED_TRACE(c.button);
        engine::Engine::Reset();
        // The accept case ends with this flag true, and the check after the first tap on play
        // needs it to start false.
        game::AssetsController::isLoading = false;
        adCalls.clear();
        store->DeleteAll();
        UseRecordingAds(false);
        Title();
        ASSERT_TRUE(PanelShown());

        // The panel lies over the whole screen: a tap on play lands on it and goes nowhere.
        Click("PlayButton_TitleScreen");
        EXPECT_FALSE(game::AssetsController::isLoading);
        EXPECT_FALSE(Cover());
        EXPECT_FALSE(store->HasKey("money"));

        Click(c.button);
        // The whole list is compared, so the order counts: the answer must reach the ads provider
        // before it is initialised, and nothing else may be called.
        EXPECT_EQ(adCalls, (std::vector<std::string>{c.recorded, "initialise"}));
        EXPECT_TRUE(store->HasKey("money")) << "the progress record is saved";
        EXPECT_TRUE(PanelHidden());
        Click("PlayButton_TitleScreen");
        EXPECT_TRUE(game::AssetsController::isLoading);
    }
}

TEST_F(TitleScreenTest, OnceAnsweredTheQuestionIsNotAskedOnLaterLaunches) {
    game::Advertising::SetProvider(nullptr);  // the desktop package, which keeps the answer in a file
    Title();
    ASSERT_TRUE(PanelShown());
    Click("DeclineConsent_TitleScreen");
    EXPECT_TRUE(PanelHidden());

    // The reset and second boot stand for a later launch. The store and the answer are not cleared
    // in between, so the panel must stay hidden.
    engine::Engine::Reset();
    Title();
    EXPECT_TRUE(PanelHidden());
    EXPECT_TRUE(Interactable("PlayButton_TitleScreen"));
}

TEST_F(TitleScreenTest, ThePrivacyLinkOpensThePolicyPageStraightFromTheConsentPanel) {
    UseRecordingAds(false);
    Title();
    ASSERT_TRUE(PanelShown());
    Click("PrivacyPolicy_TitleScreen");
    // An empty address would make the comparison below pass without a real page being configured.
    ASSERT_FALSE(Config().privacyPolicy.empty());
    EXPECT_EQ(device.opened, (std::vector<std::string>{Config().privacyPolicy}));
    EXPECT_TRUE(PanelShown());
    // Reading the policy is not an answer: the panel stays up and the ads provider hears nothing.
    EXPECT_TRUE(adCalls.empty());
}

TEST_F(TitleScreenTest, RateAndLikeWorkOnceAndStayOffOnLaterVisits) {
    Title();
    ASSERT_TRUE(PanelHidden());
    // Fixes the starting value at 1, so the 0 after the like button is known to come from that
    // click.
    ASSERT_EQ(Save().skinOwned[2], 1);

    Click("rateButton_TitleScreen");
    EXPECT_EQ(device.opened, (std::vector<std::string>{Config().storePage}));
    EXPECT_EQ(Events("rateButton"), 1);
    EXPECT_FALSE(Interactable("rateButton_TitleScreen"));
    EXPECT_EQ(store->GetInt("rate"), 1);
    EXPECT_TRUE(Interactable("likeButton_TitleScreen"));

    Click("likeButton_TitleScreen");
    // The app link is used when one is configured, and the social page otherwise.
    const std::string social = Config().socialAppLink.empty() ? Config().socialPage : Config().socialAppLink;
    EXPECT_EQ(device.opened, (std::vector<std::string>{Config().storePage, social}));
    EXPECT_EQ(Save().skinOwned[2], 0);
    // Saved with the flag, so the reward cannot be lost to an early end of the game.
    ASSERT_GT(StoredArray("skinOwned").size(), 2u);
    EXPECT_EQ(StoredArray("skinOwned")[2], 0);
    EXPECT_FALSE(Interactable("likeButton_TitleScreen"));
    EXPECT_EQ(store->GetInt("like"), 1);

    // Pressed again while off: nothing more happens.
    Click("rateButton_TitleScreen");
    Click("likeButton_TitleScreen");
    // The list still holds the two pages from the first presses.
    EXPECT_EQ(device.opened.size(), 2u);
    EXPECT_EQ(Events("rateButton"), 1);

    // A later visit of the title screen, through a scene load.
    Current()->LoadNewScene(game::SceneNames::TitleScreen, true);
    // Buttons are off while the screen loads, so the checks wait until the view is enabled and the
    // cover is gone; otherwise a button could look switched off for the wrong reason.
    ASSERT_TRUE(RunUntil([] { return ViewIsEnabled(Current()) && !Cover(); }, 3.0f));
    EXPECT_FALSE(Interactable("rateButton_TitleScreen"));
    EXPECT_FALSE(Interactable("likeButton_TitleScreen"));
    EXPECT_TRUE(Interactable("SettingsButton_TitleScreen"));
}

TEST_F(TitleScreenTest, EachFlagOnlyTurnsOffItsOwnButton) {
    struct Case {
        const char* flag;
        bool rateOn;
        bool likeOn;
    };
    for (const Case c : {Case{"rate", false, true}, Case{"like", true, false}}) {
        SCOPED_TRACE(c.flag);
        engine::Engine::Reset();
        // Without this the rate flag from the first case would still be stored in the second and
        // turn off both buttons.
        store->DeleteAll();
        store->SetInt(c.flag, 1);
        Title();
        EXPECT_EQ(Interactable("rateButton_TitleScreen"), c.rateOn);
        EXPECT_EQ(Interactable("likeButton_TitleScreen"), c.likeOn);
    }
}

TEST_F(TitleScreenTest, PlayGoesToTheShopNotTheLevelSelect) {
    Title();
    Click("PlayButton_TitleScreen");
    EXPECT_TRUE(game::AssetsController::isLoading);
    EXPECT_EQ(Loader()->levelToLoad, "Upgrade");
    // The click only starts the load; the shop becomes the active scene some frames later, within
    // the 2 seconds allowed.
    EXPECT_TRUE(RunUntil([] { return engine::SceneManager::Instance().activeSceneName() == "Upgrade"; }, 2.0f));
}

TEST_F(TitleScreenTest, SettingsAndBackOpenTheirPopupsWithTheButtonsOff) {
    struct Case {
        const char* button;
        const char* popup;
    };
    for (const Case c :
         {Case{"SettingsButton_TitleScreen", "SettingsPopup"}, Case{"BackButton_TitleScreen", "ExitPopup"}}) {
        SCOPED_TRACE(c.button);
        engine::Engine::Reset();
        Title();
        game::GenericInterfaceController* screen = Current();
        Click(c.button);
        EXPECT_TRUE(Obj(c.popup));
        EXPECT_FALSE(ViewIsEnabled(screen));
        EXPECT_FALSE(Interactable("PlayButton_TitleScreen"));
        // The popup opens over the title screen, without a scene load.
        EXPECT_FALSE(game::AssetsController::isLoading);
    }
}

}  // namespace
