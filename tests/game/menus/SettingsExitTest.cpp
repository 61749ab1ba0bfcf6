/*
 * Drives the settings and exit popups from the title screen and checks what their buttons change.
 * A test runs Title, opens a popup with Open, which waits for the slide-in to end, and then clicks
 * inside it. Results are read from the sound controller, analytics, the store and the fixture's
 * device, as well as from the labels on the toggles.
 */
#include "FrontMenusFixture.h"

#include "game/audio/SoundController.h"
#include "game/menus/ExitPopupController.h"
#include "game/menus/SettingsPopupController.h"

using engine::GameObject;
using engine::Log;

namespace {

class SettingsExitTest : public frontmenus::FrontMenusFixture {
protected:
    static game::SoundController& Sound() { return *Gc()->soundController; }
    // The loudness the music source plays at now; -1 when nothing plays it.
    static float MusicLoudness() {
        // Starting at -1 keeps "no source is playing MainSound" apart from "it plays at volume 0",
        // which the stored-switch test relies on.
        float found = -1.0f;
        engine::SceneManager::Instance().VisitAll([&](GameObject& g) {
            for (auto* s : g.GetComponents<engine::AudioSource>())
                if (s->isPlaying() && s->clip() && s->clip()->name() == "MainSound") found = s->volume();
        });
        return found;
    }

    // Opens a popup from the title screen and waits until it takes clicks.
    void Open(const char* titleButton, const char* popup) {
        Click(titleButton);
        ASSERT_TRUE(Obj(popup));
        // Clicks made while the popup slides in reach no handler, so a test that skipped this wait
        // would press buttons to no effect.
        ASSERT_TRUE(RunUntil([&] { return GroupInteractable(Obj(popup)); }, 1.0f));
    }
    static std::string StateOf(const std::string& toggle) {
        // A toggle without a State child yields a readable marker, so the comparison fails with a
        // clear message. The toggle itself must exist.
        engine::Transform* t = Obj(toggle)->transform().Find("State");
        return t ? t->gameObject()->GetComponent<engine::Text>()->text : "<no State>";
    }
};

TEST_F(SettingsExitTest, TheSoundSwitchesChangeTheSoundControllerAndAreStored) {
    Title();
    Open("SettingsButton_TitleScreen", "SettingsPopup");
    EXPECT_EQ(StateOf("FxToggle_SettingsPopup"), "ON");
    EXPECT_EQ(StateOf("MusicToggle_SettingsPopup"), "ON");

    Click("FxToggle_SettingsPopup");
    EXPECT_FALSE(Sound().fxOn);
    EXPECT_FLOAT_EQ(Sound().fxVolume, 0.0f);
    EXPECT_TRUE(Sound().musicOn);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->GetInt("fxOn", -1), 0);
    EXPECT_EQ(StateOf("FxToggle_SettingsPopup"), "OFF");

    Click("MusicToggle_SettingsPopup");
    EXPECT_FALSE(Sound().musicOn);
    EXPECT_FLOAT_EQ(Sound().musicVolume, 0.0f);
    EXPECT_EQ(store->GetInt("musicOn", -1), 0);
    EXPECT_EQ(StateOf("MusicToggle_SettingsPopup"), "OFF");

    Click("FxToggle_SettingsPopup");
    EXPECT_TRUE(Sound().fxOn);
    // Switching back on restores the full effects volume of 0.8, not the 0 left by switching off.
    EXPECT_FLOAT_EQ(Sound().fxVolume, 0.8f);
    EXPECT_EQ(store->GetInt("fxOn", -1), 1);
    EXPECT_EQ(StateOf("FxToggle_SettingsPopup"), "ON");
    EXPECT_TRUE(Obj("SettingsPopup"));
}

TEST_F(SettingsExitTest, StoredSoundSwitchesHoldOnTheNextLaunch) {
    // Written before Title, because the switches are to be picked up during launch.
    store->SetInt("fxOn", 0);
    store->SetInt("musicOn", 0);
    Title();
    EXPECT_FALSE(Sound().fxOn);
    EXPECT_FALSE(Sound().musicOn);
    EXPECT_FLOAT_EQ(Sound().musicVolume, 0.0f);
    // Gives the fade-in time to finish; a fade that ignored the switch would end above 0.
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(MusicLoudness(), 0.0f) << "the launch's fade-in ends silent";
    Open("SettingsButton_TitleScreen", "SettingsPopup");
    EXPECT_EQ(StateOf("FxToggle_SettingsPopup"), "OFF");
    EXPECT_EQ(StateOf("MusicToggle_SettingsPopup"), "OFF");
    Click("MusicToggle_SettingsPopup");
    EXPECT_TRUE(Sound().musicOn);
    EXPECT_FLOAT_EQ(Sound().musicVolume, 0.2f);
    // The controller's volume is set by the click, and the frames let it reach the playing source.
    Frames(2);
    EXPECT_FLOAT_EQ(MusicLoudness(), 0.2f);

    // Coming back to the title screen does not switch anything again.
    Click("CloseButton_SettingsPopup");
    Seconds(0.6f);
    Current()->LoadNewScene(game::SceneNames::TitleScreen, true);
    ASSERT_TRUE(RunUntil([] { return ViewIsEnabled(Current()) && !Cover(); }, 3.0f));
    // Effects were left off and music on, so a launch step that toggled again on this second visit
    // would flip one of these.
    EXPECT_FALSE(Sound().fxOn);
    EXPECT_TRUE(Sound().musicOn);
}

TEST_F(SettingsExitTest, TheAnalyticsSwitchOptsOutAndBackIn) {
    Title();
    Open("SettingsButton_TitleScreen", "SettingsPopup");
    EXPECT_EQ(StateOf("AnalyticsToggle_SettingsPopup"), "ON");
    Click("AnalyticsToggle_SettingsPopup");
    EXPECT_FALSE(game::Analytics::IsEnabled());
    EXPECT_EQ(StateOf("AnalyticsToggle_SettingsPopup"), "OFF");
    // Sent directly while opted out, so the count of 0 shows that the event was dropped.
    game::Analytics::CustomEvent("rateButton");
    EXPECT_EQ(Events("rateButton"), 0);
    Click("AnalyticsToggle_SettingsPopup");
    EXPECT_TRUE(game::Analytics::IsEnabled());
    EXPECT_EQ(StateOf("AnalyticsToggle_SettingsPopup"), "ON");
}

TEST_F(SettingsExitTest, ClosingEitherPopupGivesTheTitleScreenBackOnlyAfterTheSlide) {
    struct Case {
        const char* opener;
        const char* popup;
        const char* close;
    };
    for (const Case c : {Case{"SettingsButton_TitleScreen", "SettingsPopup", "CloseButton_SettingsPopup"},
                         Case{"BackButton_TitleScreen", "ExitPopup", "NoButton_ExitPopup"}}) {
        SCOPED_TRACE(c.popup);
        engine::Engine::Reset();
        // The log count below must cover this case's single click alone.
        Log::ClearCapture();
        Title();
        // Taken before the popup opens, so the later checks ask about the title screen.
        game::GenericInterfaceController* screen = Current();
        Open(c.opener, c.popup);
        // Notes whether a save existed before closing, as 1 or 0, to compare with the state
        // afterwards.
        const size_t keys = store->HasKey("money") ? 1u : 0u;

        Click(c.close);
        EXPECT_EQ(Log::Count(c.close), 1u) << "the base handler writes the name";
        // Short enough to land in the middle of the slide-out, when the popup still exists and the
        // title screen must stay disabled.
        Seconds(0.2f);
        EXPECT_TRUE(Obj(c.popup)) << "still sliding out";
        EXPECT_FALSE(ViewIsEnabled(screen));
        EXPECT_FALSE(Interactable("PlayButton_TitleScreen"));
        ASSERT_TRUE(RunUntil([&] { return !Obj(c.popup); }, 1.0f));
        EXPECT_TRUE(ViewIsEnabled(screen));
        EXPECT_TRUE(Interactable("PlayButton_TitleScreen"));

        EXPECT_FALSE(device.quit);
        EXPECT_EQ(engine::SceneManager::Instance().activeSceneName(), "TitleScreen");
        EXPECT_EQ(store->HasKey("money") ? 1u : 0u, keys) << "nothing saved";
    }
}

TEST_F(SettingsExitTest, YesInTheExitPopupQuitsThroughTheDevice) {
    Title();
    Open("BackButton_TitleScreen", "ExitPopup");
    EXPECT_FALSE(device.quit);
    Click("YesButton_ExitPopup");
    EXPECT_TRUE(device.quit);
}

TEST_F(SettingsExitTest, ClicksDuringTheSlideInReachNoHandler) {
    Title();
    Click("BackButton_TitleScreen");
    ASSERT_TRUE(Obj("ExitPopup"));
    // Goes straight to the hub with no wait for the slide-in, so the popup has to turn the press
    // away by itself.
    Gc()->buttonsController->TriggerButtonDown(Obj("YesButton_ExitPopup"));
    EXPECT_FALSE(device.quit);
}

}  // namespace
