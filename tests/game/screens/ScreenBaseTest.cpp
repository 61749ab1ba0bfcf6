/*
 * Checks when a screen reacts to clicks, load-end announcements and closed popups, and when it
 * stops. Tests compare the number of subscribers on the button hub with the enabled state of the
 * screen's view. A screen switches its buttons on at the load-end announcement, so tests that need
 * an active screen settle first.
 */
#include "engine/core/Log.h"
#include "game/shell/ShellFixture.h"
#include "game/ui/ButtonsController.h"

using engine::GameObject;
using engine::Log;
using game::InterfacesName;

namespace {

class ScreenBaseTest : public shelltest::ShellFixture {
protected:
    // Looks the screen up afresh on each call and gives null once it is destroyed.
    game::GenericInterfaceController* Screen() {
        GameObject* g = Obj("TestScreen");
        return g ? g->GetComponent<game::GenericInterfaceController>() : nullptr;
    }
    game::ButtonsController& Hub() { return *Gc()->buttonsController; }
};

TEST_F(ScreenBaseTest, ClicksBeforeTheLoadEndsReachNoHandler) {
    Boot();
    Frames(2);
    EXPECT_EQ(Current(), Screen());
    EXPECT_FALSE(ViewIsEnabled(Screen()));
    EXPECT_TRUE(Hub().onButtonDown.empty());
    // Tries both ways in: the event raised directly on the hub, and a click on a button.
    Hub().TriggerButtonDown(Obj("GoButton_TestScreen"));
    Click("OpenPopupButton_TestScreen");
    EXPECT_FALSE(game::AssetsController::isLoading);
    EXPECT_FALSE(Cover());
    EXPECT_FALSE(Obj("SettingsPopup"));

    Seconds(0.1f);
    EXPECT_TRUE(ViewIsEnabled(Screen()));
    // The click that did nothing before now works, so it was the pending load that held it back.
    Click("OpenPopupButton_TestScreen");
    EXPECT_TRUE(Obj("SettingsPopup"));
}

TEST_F(ScreenBaseTest, SwitchingButtonsOnOrOffTwiceChangesNothingMore) {
    BootAndSettle();
    game::GenericInterfaceController* screen = Screen();
    ASSERT_EQ(Hub().onButtonDown.size(), 1u);
    screen->EnableButtons();
    EXPECT_EQ(Hub().onButtonDown.size(), 1u);
    screen->DisableButtons();
    // The second call must find nothing left to remove and leave the same state.
    screen->DisableButtons();
    EXPECT_TRUE(Hub().onButtonDown.empty());
    EXPECT_FALSE(GroupInteractable(screen->gameObject()));
    EXPECT_FALSE(ViewIsEnabled(screen));
    screen->Enable();
    screen->EnableButtons();
    EXPECT_EQ(Hub().onButtonDown.size(), 1u);
    EXPECT_TRUE(GroupInteractable(screen->gameObject()));
}

TEST_F(ScreenBaseTest, TheLoadEndAnnouncementServesOnce) {
    BootAndSettle();
    game::GenericInterfaceController* screen = Screen();
    screen->Disable();
    // The screen has dropped its load-end subscription by now. The probe gives the event a
    // listener, so the trigger has someone to announce to.
    Probe();
    Loader()->TriggerInterfaceWasLoadedEvent(InterfacesName::TitleScreen);
    EXPECT_FALSE(ViewIsEnabled(screen));
}

TEST_F(ScreenBaseTest, APopupClosingForAnotherScreenLeavesTheButtonsOff) {
    BootAndSettle();
    game::GenericInterfaceController* screen = Screen();
    screen->DisableInterface();
    GameObject* other = engine::SceneManager::Instance().CreateObject("Other");
    Loader()->TriggerPopupWasClosedEvent(other);
    EXPECT_FALSE(ViewIsEnabled(screen));
    EXPECT_TRUE(Log::Contains("Other (GameObject) TestScreen (GameObject)"));
    // Null does not stand for every screen: just the popup closing for this very object switches
    // the buttons back on.
    Loader()->TriggerPopupWasClosedEvent(nullptr);
    EXPECT_FALSE(ViewIsEnabled(screen));
    Loader()->TriggerPopupWasClosedEvent(screen->gameObject());
    EXPECT_TRUE(ViewIsEnabled(screen));
}

TEST_F(ScreenBaseTest, ADestroyedScreenHearsNothingMore) {
    struct Case {
        const char* name;
        float settle;  // destroyed before or after the announcement
    };
    for (const Case c : {Case{"waiting for the load end", 0.05f}, Case{"active", 0.2f}}) {
        SCOPED_TRACE(c.name);
        // Each case boots a new engine with an empty log, so the last check cannot see lines from
        // the case before.
        engine::Engine::Reset();
        Log::ClearCapture();
        Boot();
        Seconds(c.settle);
        engine::Engine::Get().DestroyImmediate(Obj("TestScreen"));
        EXPECT_TRUE(Loader()->onInterfaceWasLoaded.empty());
        EXPECT_TRUE(Loader()->onPopupWasClosed.empty());
        EXPECT_TRUE(Hub().onButtonDown.empty());
        Seconds(0.2f);
        // A listener again, so that the trigger below has a subscriber while the destroyed screen
        // must stay silent.
        Probe();
        Loader()->TriggerPopupWasClosedEvent(nullptr);
        EXPECT_FALSE(Log::Contains("TestScreen (GameObject)"));
    }
}

}  // namespace
