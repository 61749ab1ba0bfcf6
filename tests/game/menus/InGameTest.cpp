/*
 * Checks the HUD of a run and its pause popup against the game's own templates. BootStage writes a
 * small level and a shop scene, boots the level and makes sure the HUD is on. Tests then raise the
 * hero's static events, click, or inject keys and touches, and read back texts, bar scale, input
 * flags and time scale. Several values travel as statics beside the events, so they have to be set
 * before the event that makes the HUD read them. The later tests follow a pause through resuming,
 * restarting and leaving for the shop.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelController.h"
#include "engine/input/Input.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/menus/InGameController.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"
#include "game/ui/ButtonsController.h"

#include <string>
#include <vector>

using engine::GameObject;
using engine::Log;
using engine::SceneManager;
using engine::Time;
using game::LevelController;
using game::PlayerController;

namespace {

// A stage reduced to what the HUD meets in a run: the shell, the level controller, an input
// mapping on "Player" and the real HUD template on the canvas. The hero's events are raised
// by hand.
class InGameTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The statics keep their values from test to test, so each one starts with no coins, a
        // multiplier of 1 and a fuel capacity of 1.5.
        LevelController::coinsPerLevel = 0.0f;
        PlayerController::coinsMultiplicator = 1.0f;
        PlayerController::totalTimeForSpecialPower = 1.5f;
    }

    // The HUD comes from the real "Screens/InGame" template and not from a copy, so a part renamed
    // there makes these tests fail.
    static std::string StageJson() {
        // The level controller after the HUD: it zeroes the run's coins after the HUD was made.
        return SceneJson({RootJson(), LoadingCanvasJson(),
                          R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}],
                              "children": [{"template": "Screens/InGame", "name": "InGame"}]})",
                          R"({"name": "LevelController", "components": [{"type": "LevelController"}]})",
                          R"({"name": "Camera"})",
                          R"({"name": "Player", "tag": "Player", "components": [{"type": "PlayerInputController"}]})"});
    }

    // Boots level 2's stage as the first scene and lets the loader's announcement switch the
    // HUD on.
    void BootStage() {
        // The shop scene exists so that the Menu button of the pause popup has somewhere to go.
        const std::string shop = SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("Shop", "TitleScreen")});
        UseAssets({{"scenes/Level_2.json", StageJson()}, {"scenes/Upgrade.json", shop}}, true);
        // Stored before the boot, so the save controller finds both when it loads. Level 2 is not
        // the default level, which makes a restart that ignored the stored level show up.
        store->SetInt("currentLevel", 2);
        store->SetInt("money", 100);
        BootAndSettle("Level_2");
        // A failed ASSERT returns from this helper alone; the calling test continues after it.
        ASSERT_TRUE(Hud());
        ASSERT_TRUE(ViewIsEnabled(Hud()));
    }

    static game::InGameController* Hud() {
        GameObject* g = Obj("InGame");
        // Null while no HUD exists, as can happen during a scene change, so a waiting loop can
        // keep asking.
        return g ? g->GetComponent<game::InGameController>() : nullptr;
    }
    static std::string TextOf(const std::string& name) {
        GameObject* g = SceneManager::Instance().FindAny(name);
        auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<no text " + name + ">";
    }
    // The bar shows its fuel as horizontal scale: 1 is full and 0 is empty.
    static float BarScale() { return Obj("SpecialPowerBar_InGame")->transform().localScale().x; }
    static GameObject* Popup() { return Obj("PausePopup"); }
    // Returns a reference to the live flags, so a test can set one as well as read it.
    static game::UserInput& Flags() {
        return Obj("Player")->GetComponent<game::PlayerInputController>()->GetInput();
    }
    static glm::vec2 CentreOf(const std::string& name) {
        // The cast to a reference throws if the object has no RectTransform, so a wrong name or
        // object cannot yield a made-up point.
        return dynamic_cast<const engine::RectTransform&>(Obj(name)->transform()).WorldRect().center();
    }

    // Pause, and wait until the popup takes clicks.
    void PauseAndWait() {
        Click("PauseButton_InGame");
        ASSERT_TRUE(Popup());
        // The popup opens while time is stopped, and it takes clicks only once its group is
        // interactable. A click sent earlier would be lost.
        ASSERT_TRUE(RunUntil([] { return GroupInteractable(Popup()); }, 1.0f));
    }
};

TEST_F(InGameTest, TheTemplateGivesTheNamesTheRunLooksUp) {
    BootStage();
    // An error logged while the template loads fails the test here, with its text, before the
    // lookups below report the consequences.
    for (const Log::Line& line : Log::Captured()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    for (const char* name : {"DistanceRunText_InGame", "CoinsText_InGame", "CoinsMultiplicatorText_InGame",
                             "SpecialPowerBar_InGame", "SpecialButton_InGameInterface", "JumpButton_InGameInterface",
                             "PauseButton_InGame", "JumpTutorialPanel", "DJumpTutorialPanel", "HoldTutorialPanel"})
        EXPECT_TRUE(Obj(name)) << name;
    const game::InGameController* hud = Hud();
    EXPECT_TRUE(hud->distanceRunText && hud->coinsText && hud->coinsMultiplicatorText && hud->specialPowerBar &&
                hud->specialButton);
    EXPECT_EQ(hud->specialButton->gameObject()->name, "SpecialButton_InGameInterface");
    // The tutorials show and hide a panel's first child; the panel itself stays findable.
    for (const char* panel : {"JumpTutorialPanel", "DJumpTutorialPanel", "HoldTutorialPanel"}) {
        // Checked first because GetChild(0) needs a child to return.
        ASSERT_GT(Obj(panel)->transform().childCount(), 0u) << panel;
        EXPECT_FALSE(Obj(panel)->transform().GetChild(0)->gameObject()->activeSelf()) << panel;
    }
    // The hero finds the banner switched off and writes the band into its first label.
    GameObject* alert = SceneManager::Instance().FindAny("SpeedAlert");
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->activeInHierarchy());
    alert->SetActive(true);
    ASSERT_TRUE(alert->GetComponentInChildren<engine::Text>());
    EXPECT_EQ(alert->GetComponentInChildren<engine::Text>()->gameObject()->name, "SpeedText_SpeedAlert");
}

TEST_F(InGameTest, TheTextsAndTheBarFollowTheHerosEvents) {
    BootStage();
    // At the start: the run's coins and a full bar.
    EXPECT_EQ(TextOf("CoinsText_InGame"), " :0");
    EXPECT_FLOAT_EQ(BarScale(), 1.0f);

    struct DistanceCase {
        float distance, multiplier;
        const char* distanceText;
        const char* multiplierText;
    };
    // Distances round to the nearest whole number, halves to the even one, and print with seven
    // significant digits. So 2.5 gives 2, 3.5 gives 4 and 1234.5 gives 1234; 9999999 still fits,
    // while 1e7 switches to an exponent. Rounding -0.4 yields negative zero, which must read "0"
    // and not "-0".
    for (const DistanceCase& c : std::vector<DistanceCase>{{2.5f, 1.5f, "DIST:2", "1.5"},
                                                          {3.5f, 2.0f, "DIST:4", "2"},
                                                          {10.49f, 1.25f, "DIST:10", "1.25"},
                                                          {1234.5f, 3.0f, "DIST:1234", "3"},
                                                          {-12.6f, 0.5f, "DIST:-13", "0.5"},
                                                          {9999999.0f, 10.0f, "DIST:9999999", "10"},
                                                          {1e7f, 1e7f, "DIST:1e+07", "1e+07"},
                                                          {123456789.0f, -2.0f, "DIST:1.234568e+08", "-2"},
                                                          {-0.4f, 1.0f, "DIST:0", "1"}}) {
        // The event carries the distance but not the multiplier, so the static must be set first.
        // One event refreshes both texts.
        PlayerController::coinsMultiplicator = c.multiplier;
        PlayerController::TriggerDistanceChangeddEvent(c.distance);
        EXPECT_EQ(TextOf("DistanceRunText_InGame"), c.distanceText) << c.distance;
        EXPECT_EQ(TextOf("CoinsMultiplicatorText_InGame"), c.multiplierText) << c.multiplier;
    }
    // The same numbers again rewrite a text that something else has changed since.
    for (const char* name : {"DistanceRunText_InGame", "CoinsMultiplicatorText_InGame"})
        Obj(name)->GetComponent<engine::Text>()->text = "?";
    // This repeats the last case of the loop, -0.4 with a multiplier of 1. If the HUD skipped the
    // write because its numbers had not changed, the "?" would remain.
    PlayerController::TriggerDistanceChangeddEvent(-0.4f);
    EXPECT_EQ(TextOf("DistanceRunText_InGame"), "DIST:0");
    EXPECT_EQ(TextOf("CoinsMultiplicatorText_InGame"), "1");

    struct CoinCase {
        float total;
        const char* text;
    };
    // Coins are cut and not rounded, so 12.8 shows as 12 and 0.9 as 0. The event carries no
    // amount; the HUD reads the total from LevelController.
    for (const CoinCase& c : std::vector<CoinCase>{{0.9f, " :0"}, {12.8f, " :12"}, {3.0f, " :3"}, {250.5f, " :250"}}) {
        LevelController::coinsPerLevel = c.total;
        PlayerController::TriggerCoinCollectEvent();
        EXPECT_EQ(TextOf("CoinsText_InGame"), c.text) << c.total;
    }

    struct FuelCase {
        float fuel, total, scale;
    };
    // The scale is fuel divided by capacity, never below 0 but not capped at 1: 0.75 of 1.5 gives
    // 0.5, and 3 of 1.5 gives 2. With a capacity of 0 the bar is empty whatever the fuel, which
    // avoids a division by zero.
    for (const FuelCase& c : std::vector<FuelCase>{{1.5f, 1.5f, 1.0f},
                                                  {0.75f, 1.5f, 0.5f},
                                                  {-0.02f, 1.5f, 0.0f},  // the last burn overshoots
                                                  {3.0f, 1.5f, 2.0f},    // upgraded fuel: wider than full
                                                  {0.0f, 0.0f, 0.0f},    // no capacity: empty, not NaN
                                                  {1.0f, 0.0f, 0.0f}}) {
        PlayerController::totalTimeForSpecialPower = c.total;
        PlayerController::TriggerUseSpecialPowerEvent(c.fuel);
        EXPECT_FLOAT_EQ(BarScale(), c.scale) << c.fuel << " of " << c.total;
        // The height must not change with the fuel.
        EXPECT_FLOAT_EQ(Obj("SpecialPowerBar_InGame")->transform().localScale().y, 1.0f);
    }

    engine::Button* special = Obj("SpecialButton_InGameInterface")->GetComponent<engine::Button>();
    // Ends with on after off, to show that a button once disabled can be enabled again.
    for (bool on : {true, false, true}) {
        PlayerController::TriggerSpecialButtonActiveEvent(on);
        EXPECT_EQ(special->interactable, on);
    }
}

TEST_F(InGameTest, PauseStopsTimeAndResumeWaitsForTheSlideToEnd) {
    BootStage();
    shelltest::LoaderProbe* probe = Probe();
    // Counted before the pause and compared after the resume. A handler left behind on the loader
    // would run again when the next popup closes.
    const size_t closedListeners = Loader()->onPopupWasClosed.size();

    // Other buttons of the HUD do not pause.
    Click("JumpButton_InGameInterface");
    EXPECT_FALSE(Popup());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);

    PauseAndWait();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ViewIsEnabled(Hud()));
    // The popup hangs from the canvas and not from the HUD, whose view is disabled during the
    // pause.
    EXPECT_EQ(Popup()->transform().parent(), Gc()->GetCanvas()->transform());

    Click("ResumeButton_PausePopup");
    EXPECT_TRUE(Log::Contains("ResumeButton_PausePopup"));
    // Taken while the popup still exists. The reference turns false when the object is destroyed,
    // and the wait below relies on that.
    const engine::Ref<GameObject> popup = Popup();
    // Part of the way through the slide, time must still be stopped and the HUD still off. The
    // slide itself has to move on at time scale 0, or the popup would never go away.
    Seconds(0.2f);
    EXPECT_TRUE(popup) << "still sliding";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ViewIsEnabled(Hud()));

    ASSERT_TRUE(RunUntil([&] { return !popup; }, 0.6f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(ViewIsEnabled(Hud()));
    ASSERT_EQ(probe->Count("closed"), 1);
    // The closing event names the view underneath, the HUD, and not the popup that closed.
    EXPECT_EQ(probe->First("closed")->arg, "InGame");
    EXPECT_EQ(Loader()->onPopupWasClosed.size(), closedListeners) << "the resume handler is gone";

    // A second pause works the same way.
    PauseAndWait();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

// A pause during the hold lesson (time scale 0) resumes to 0, so the lesson still waits; while
// the popup is up neither keys nor the hold buttons reach the hero's flags, and afterwards they do.
TEST_F(InGameTest, PauseGivesBackTheTimeScaleItFoundAndHoldsTheInputOff) {
    BootStage();
    game::PlayerInputController* mapping = Obj("Player")->GetComponent<game::PlayerInputController>();
    ASSERT_TRUE(mapping->playerInputViewIsActive);
    // Stands for the jet being held at the moment of the pause.
    Flags().special = true;
    Time::SetTimeScale(0.0f);

    PauseAndWait();
    EXPECT_FALSE(Flags().special) << "a held flag is dropped by the pause";
    // Two routes are tried while the popup is up: keys held for two frames, and the hold button's
    // event raised directly.
    engine::Input::InjectKey(engine::Key::LeftControl, true);
    engine::Input::InjectKey(engine::Key::Space, true);
    Frames(2);
    Gc()->GetButtonsController()->TriggerButtonPressed(Obj("SpecialButton_InGameInterface"));
    EXPECT_FALSE(Flags().special);
    EXPECT_FALSE(Flags().jump);
    // Released before the resume, so the key press further down is a new one and not left over
    // from the pause.
    engine::Input::InjectKey(engine::Key::LeftControl, false);
    engine::Input::InjectKey(engine::Key::Space, false);

    Click("ResumeButton_PausePopup");
    const engine::Ref<GameObject> popup = Popup();
    ASSERT_TRUE(RunUntil([&] { return !popup; }, 1.0f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(mapping->playerInputViewIsActive);
    // Input must work again although time is still stopped, since the hold lesson waits for the
    // player at time scale 0.
    engine::Input::InjectKey(engine::Key::LeftControl, true);
    Frames(1);
    EXPECT_TRUE(Flags().special);
    engine::Input::InjectKey(engine::Key::LeftControl, false);
    Frames(1);

    // From a running game the resume gives back 1.
    Time::SetTimeScale(1.0f);
    PauseAndWait();
    Click("ResumeButton_PausePopup");
    const engine::Ref<GameObject> second = Popup();
    ASSERT_TRUE(RunUntil([&] { return !second; }, 1.0f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InGameTest, RestartReloadsTheSameLevelWithANewRunAndTheSameMoney) {
    BootStage();
    // Coins collected in the run but not banked. After the restart the counter must be back at 0
    // and the money still 100.
    LevelController::coinsPerLevel = 7.5f;
    PlayerController::TriggerCoinCollectEvent();
    EXPECT_EQ(TextOf("CoinsText_InGame"), " :7");
    // The reloaded HUD has the same name as the old one, so a name alone cannot tell them apart.
    // The wait below ends when this object is gone and another has taken its place.
    const engine::Ref<GameObject> oldHud = Obj("InGame");

    PauseAndWait();
    Click("RestartButton_PausePopup");
    EXPECT_TRUE(game::AssetsController::isLoading);
    ASSERT_TRUE(RunUntil([&] { return !oldHud && Hud(); }, 2.0f));
    EXPECT_EQ(SceneManager::Instance().activeSceneName(), "Level_2");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The new HUD exists before its view is switched on, so this needs a wait of its own.
    ASSERT_TRUE(RunUntil([] { return ViewIsEnabled(Hud()); }, 2.0f));
    EXPECT_FALSE(Popup());
    EXPECT_FLOAT_EQ(LevelController::coinsPerLevel, 0.0f);
    EXPECT_EQ(TextOf("CoinsText_InGame"), " :0") << "before the new run's first coin";
    EXPECT_EQ(Gc()->GetSaveController()->money, 100);
    EXPECT_EQ(store->GetInt("money"), 100);
}

TEST_F(InGameTest, MenuLeavesForTheShopAndTheHudStopsListening) {
    // Counts the listeners of the four hero events the HUD uses. The events are static and outlive
    // the scene, so a HUD that stayed subscribed would still be called after its objects were
    // gone.
    auto listeners = [] {
        return std::vector<size_t>{PlayerController::onDistanceChanged.size(), PlayerController::onCoinCollect.size(),
                                   PlayerController::onUseSpecialPower.size(),
                                   PlayerController::onSpecialButtonActive.size()};
    };
    // Taken before the boot, so this HUD is not part of the count.
    const std::vector<size_t> before = listeners();
    BootStage();
    // Shows that the HUD did subscribe; without this, the equal counts at the end would prove
    // nothing.
    EXPECT_EQ(PlayerController::onDistanceChanged.size(), before[0] + 1);

    // Leaving through the menu gives these coins up: the money is still 100 in the shop and in the
    // store.
    LevelController::coinsPerLevel = 30.0f;
    PauseAndWait();
    Click("MenuButton_PausePopup");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the loader restores time once the cover is in";
    ASSERT_TRUE(RunUntil([] { return SceneManager::Instance().activeSceneName() == "Upgrade"; }, 2.0f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Obj("InGame"));
    EXPECT_EQ(Gc()->GetSaveController()->money, 100);
    EXPECT_EQ(store->GetInt("money"), 100);
    EXPECT_EQ(listeners(), before) << "the HUD left the hero's four events";
}

TEST_F(InGameTest, TouchesReachTheHoldButtonsThroughTheDecorationsAndTheHints) {
    BootStage();
    struct Case {
        const char* what;
        const char* hint;  // panel whose hint is showing, or null
        glm::vec2 at;
        bool jump, special;
    };
    // A touch on the open track or on a decoration means jump. The jet button means special, also
    // 20 units off its centre where the label is, and the pause button means neither. So the
    // buttons must win over the jump area, and badges, counters and hints must let touches
    // through.
    const std::vector<Case> cases{
        {"empty track", nullptr, {960.0f, 500.0f}, true, false},
        {"jump badge", nullptr, CentreOf("JumpHint"), true, false},
        {"coin counter", nullptr, CentreOf("CoinsText_InGame"), true, false},
        {"jet button", nullptr, CentreOf("SpecialButton_InGameInterface"), false, true},
        {"jet button label", nullptr, CentreOf("SpecialButton_InGameInterface") + glm::vec2(0.0f, 20.0f), false, true},
        {"pause button", nullptr, CentreOf("PauseButton_InGame"), false, false},
        {"jump hint", "JumpTutorialPanel", {960.0f, 660.0f}, true, false},
        {"double-jump hint", "DJumpTutorialPanel", {960.0f, 660.0f}, true, false},
        {"jet under its hint", "HoldTutorialPanel", CentreOf("SpecialButton_InGameInterface"), false, true},
    };
    for (const Case& c : cases) {
        GameObject* hint = c.hint ? Obj(c.hint)->transform().GetChild(0)->gameObject() : nullptr;
        // Shown by hand for this case and hidden again at its end, so it cannot lie over the next
        // touch.
        if (hint) hint->SetActive(true);
        // Press and release fall in separate frames, so the flags can be read while the finger is
        // down and again after it lifts.
        engine::Input::InjectPointerDown(1, c.at);
        Frames(1);
        EXPECT_EQ(Flags().jump, c.jump) << c.what;
        EXPECT_EQ(Flags().special, c.special) << c.what;
        engine::Input::InjectPointerUp(1);
        Frames(1);
        EXPECT_FALSE(Flags().jump || Flags().special) << c.what << ": lifting lets go";
        if (hint) hint->SetActive(false);
        // The pause button's tap paused the game: resume before the next case.
        if (Popup()) {
            ASSERT_TRUE(RunUntil([] { return GroupInteractable(Popup()); }, 1.0f));
            Click("ResumeButton_PausePopup");
            // Waits for the HUD's view as well as for the popup to go, because the next case needs
            // touches to reach the flags again.
            ASSERT_TRUE(RunUntil([] { return !Popup() && ViewIsEnabled(Hud()); }, 1.0f));
        }
    }
}

}  // namespace
