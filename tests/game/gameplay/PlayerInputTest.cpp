/*
 * Feeds PlayerInputController with injected keys and raised button events and checks the UserInput
 * flags that the hero reads in his physics step. The flags follow presses only once the in-game
 * screen has been announced as loaded. A jump is special: its release waits until a physics step
 * has seen the press, so a short tap is not lost. The first tests watch the mapping alone on an
 * object; the later ones add a hero and count his jumps through the listener. The order of press,
 * frame and step decides the outcome in most of them.
 */
#include "RunFixture.h"

#include "engine/input/Input.h"
#include "game/gameplay/Keys.h"
#include "game/screens/AssetsController.h"
#include "game/ui/ButtonsController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameplaytest {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Key;
using game::PlayerInputController;
using game::UserInput;

// Ties one action's key and screen button to the flag both of them drive. The flag is a pointer to
// member, so a loop can read or write it on a live input as input.*m.flag.
struct Mapping {
    Key key;
    const char* button;
    bool UserInput::*flag;
};

const std::vector<Mapping> kMappings{
    {Key::Up, "UpButton_InGameInterface", &UserInput::up},
    {Key::Down, "DownButton_InGameInterface", &UserInput::down},
    {Key::Left, "LeftButton_InGameInterface", &UserInput::left},
    {Key::Right, "RightButton_InGameInterface", &UserInput::right},
    {Key::Space, "JumpButton_InGameInterface", &UserInput::jump},
    {Key::LeftControl, "SpecialButton_InGameInterface", &UserInput::special},
};

class PlayerInputTest : public RunFixture {
protected:
    // The mapping on an object of its own, past its start-up.
    PlayerInputController* Mapper() {
        gc = StartGame(1);
        auto* mapper = engine::SceneManager::Instance().CreateObject("Player")->AddComponent<PlayerInputController>();
        // Lets the component go through its start-up before a test sends it anything.
        Frames(1);
        return mapper;
    }
    // Raises the load event by hand in place of a real screen load. It goes through gc, so the
    // game must have been started first.
    void ScreenLoaded() { gc->GetAssetsController()->TriggerInterfaceWasLoadedEvent(game::InterfacesName::InGameInterface); }

    GameObject* Button(const std::string& name) {
        auto& scenes = engine::SceneManager::Instance();
        GameObject* b = scenes.FindAny(name);
        // Reuses an object that already has the name, so a press and its later lift come from the
        // same button.
        return b ? b : scenes.CreateObject(name);
    }
    void Press(const std::string& name) { gc->GetButtonsController()->TriggerButtonPressed(Button(name)); }
    void Lift(const std::string& name) { gc->GetButtonsController()->TriggerButtonUp(Button(name)); }
    void KeyFrame(Key key, bool down) {
        // The injected state takes effect when the mapping runs, hence the frame straight after
        // it.
        Input::InjectKey(key, down);
        Frames(1);
    }

    // Steps until the hero stands on the ground again (after at least one step).
    void StepUntilLanded() {
        Steps(1);
        game::PlayerController* hero = engine::GameObject::Find("Player")->GetComponent<game::PlayerController>();
        // Waits for both conditions, so a hero still marked as jumping is not taken for landed.
        // The limit of 300 steps is six seconds; when it runs out the loop just ends, and the
        // expectations that follow have to show the failure.
        for (int i = 0; i < 300 && !(hero->grounded && !hero->jumpActive); ++i) Steps(1);
    }

    static int SetCount(const UserInput& in) {
        int n = 0;
        for (const Mapping& m : kMappings) n += in.*m.flag ? 1 : 0;
        return n;
    }
    static bool AnySet(const UserInput& in) { return SetCount(in) > 0; }

    // Null until a test stores what StartGame returns, directly or through Mapper. Press, Lift and
    // ScreenLoaded dereference it.
    game::GameController* gc = nullptr;
};

TEST_F(PlayerInputTest, BeforeTheScreenHasLoadedOnlyReleasesReachTheFlags) {
    PlayerInputController* mapper = Mapper();
    EXPECT_FALSE(mapper->playerInputViewIsActive);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.button);
        KeyFrame(m.key, true);
        Press(m.button);
        EXPECT_FALSE(mapper->input.*m.flag);
        KeyFrame(m.key, false);
    }
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.button);
        // The key has to be down first, or the next injection would not be a release. The flag is
        // then set by hand, because a press cannot set it before the screen has loaded.
        KeyFrame(m.key, true);
        mapper->input.*m.flag = true;
        KeyFrame(m.key, false);
        EXPECT_FALSE(mapper->input.*m.flag) << "a key release clears its flag";
        mapper->input.*m.flag = true;
        Lift(m.button);
        EXPECT_TRUE(mapper->input.*m.flag) << "buttons are not heard yet";
        mapper->input.*m.flag = false;
    }
}

TEST_F(PlayerInputTest, AfterTheScreenHasLoadedKeysAndButtonsHoldTheirFlags) {
    PlayerInputController* mapper = Mapper();
    ScreenLoaded();
    ASSERT_TRUE(mapper->playerInputViewIsActive);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.button);
        KeyFrame(m.key, true);
        EXPECT_TRUE(mapper->input.*m.flag);
        Frames(3);
        EXPECT_TRUE(mapper->input.*m.flag) << "held";
        KeyFrame(m.key, false);
        EXPECT_FALSE(mapper->input.*m.flag);

        Press(m.button);
        EXPECT_TRUE(mapper->input.*m.flag);
        // Counting the set flags catches a button that sets a neighbour's flag as well as its own.
        EXPECT_EQ(SetCount(mapper->input), 1) << "only its own flag";
        Lift(m.button);
        // No frame runs between this press and lift. The other flags clear at once, while jump
        // stays set until the step below has seen it.
        if (m.flag == &UserInput::jump) {
            EXPECT_TRUE(mapper->input.jump) << "a tap is kept until a physics step has seen it";
            Steps(1);
        }
        EXPECT_FALSE(mapper->input.*m.flag);
        Lift(m.button);
        EXPECT_FALSE(mapper->input.*m.flag) << "a second release leaves it clear";
    }
    // Names must match in full: a button of another purpose, a name in the wrong case and one
    // without its suffix all leave the flags alone.
    for (const char* other : {"PauseButton_InGameInterface", "jumpbutton_ingameinterface", "JumpButton", ""}) {
        SCOPED_TRACE(other);
        Press(other);
        EXPECT_FALSE(AnySet(mapper->input));
    }
    // Values that match no mapped action must fall through without setting a flag.
    mapper->ButtonPressedActions(static_cast<game::Keys>(6));
    mapper->ButtonPressedActions(static_cast<game::Keys>(-1));
    EXPECT_FALSE(AnySet(mapper->input));
    mapper->ButtonPressedActions(game::Keys::jump);
    EXPECT_TRUE(mapper->input.jump);
    // The step lets the press be seen, so the release that follows can clear the flag at once
    // instead of being put off.
    Steps(1);
    mapper->ButtonReleasedActions(game::Keys::jump);
    EXPECT_FALSE(mapper->input.jump);
}

TEST_F(PlayerInputTest, ReleasingLeftControlClearsSpecialWhileTheButtonIsStillHeld) {
    PlayerInputController* mapper = Mapper();
    ScreenLoaded();
    Press("SpecialButton_InGameInterface");
    KeyFrame(Key::LeftControl, true);
    EXPECT_TRUE(mapper->input.special);
    KeyFrame(Key::LeftControl, false);
    // Key and button share one plain flag with no count of who holds it, so either release clears
    // it even though the other is still down.
    EXPECT_FALSE(mapper->input.special);
}

TEST_F(PlayerInputTest, OnlyTheFirstScreenLoadEnablesAndDisablingStopsListening) {
    PlayerInputController* mapper = Mapper();
    ScreenLoaded();
    ASSERT_TRUE(mapper->playerInputViewIsActive);
    mapper->SetEnabled(false);
    EXPECT_FALSE(mapper->playerInputViewIsActive);
    // Enabling the component again does not bring the input back by itself, and the first load
    // event has already used up its subscription.
    mapper->SetEnabled(true);
    ScreenLoaded();
    EXPECT_FALSE(mapper->playerInputViewIsActive) << "a later screen load does not reach it";

    Press("JumpButton_InGameInterface");
    KeyFrame(Key::Space, true);
    EXPECT_FALSE(mapper->input.jump);
    KeyFrame(Key::Space, false);

    // The explicit call is what turns listening on again after a disable.
    mapper->EnableInterface();
    Press("JumpButton_InGameInterface");
    EXPECT_TRUE(mapper->input.jump);
    Lift("JumpButton_InGameInterface");

    // Gone with its object: the hub no longer calls it.
    engine::Engine::Get().DestroyImmediate(mapper->gameObject());
    // The mapper pointer must not be used from here on. Getting through the press and the frame is
    // itself the check that no handler was left behind.
    Press("JumpButton_InGameInterface");
    Frames(1);
}

TEST_F(PlayerInputTest, TheHeroAddsTheMappingAndTwoPressesBeforeAStepGiveOneJump) {
    store->SetInt("tutorial", 1);
    gc = StartGame(1);
    Floor(-5.0f, 100.0f);
    game::PlayerController* hero = MakeHero({0, 0, 0});
    Steps(3);
    ASSERT_TRUE(hero->playerInputController);
    EXPECT_EQ(hero->playerInputController->gameObject(), hero->gameObject());
    // GetInput hands out the live flags and not a copy, which InputOf relies on when tests look at
    // them.
    EXPECT_EQ(&hero->playerInputController->GetInput(), &hero->playerInputController->input);
    ScreenLoaded();
    Press("JumpButton_InGameInterface");
    // Both presses set the same flag, and the step clears it as it jumps, so nothing is left over
    // for a double jump.
    Press("JumpButton_InGameInterface");
    Steps(1);
    EXPECT_EQ(listener->jumps, 1);
    EXPECT_EQ(listener->doubleJumps, 0);
    EXPECT_FALSE(InputOf(hero).jump);

    // Space through the keyboard, once airborne, is the double jump.
    Steps(4);
    KeyFrame(Key::Space, true);
    // Makes sure of a physics step after the key went down, whether or not the key's own frame ran
    // one.
    Steps(1);
    EXPECT_EQ(listener->doubleJumps, 1);
    KeyFrame(Key::Space, false);
}

// A hero on the floor, ready, with his mapping listening.
class TapTest : public PlayerInputTest {
protected:
    void SetUp() override {
        PlayerInputTest::SetUp();
        store->SetInt("tutorial", 1);
        gc = StartGame(1);
        // He keeps running through several jumps and landings, so the floor must outlast them: at
        // 8 units a second, 400 units last 50 seconds.
        Floor(-5.0f, 400.0f);
        hero = MakeHero({0, 0, 0});
        Steps(3);
        ScreenLoaded();
        Steps(1);
        // A fatal failure in SetUp skips the test body, so no tap is tried on a hero who is not
        // standing.
        ASSERT_TRUE(hero->grounded);
    }
    game::PlayerController* hero = nullptr;
};

// Keys and buttons are read before the frame's physics steps: the step of the same frame jumps.
TEST_F(TapTest, ATapIsActedOnByThePhysicsStepOfItsOwnFrame) {
    Input::InjectKey(Key::Space, true);
    Steps(1);
    EXPECT_EQ(listener->jumps, 1);
    KeyFrame(Key::Space, false);

    // Back to the ground first, since a press in the air would count as a double jump and leave
    // jumps at 1.
    StepUntilLanded();
    Press("JumpButton_InGameInterface");
    Steps(1);
    EXPECT_EQ(listener->jumps, 2);
    Lift("JumpButton_InGameInterface");
}

// A tap that lands and lifts before the hero's next physics step still jumps once, whether it
// lasts no frame at all or spans frames that run no step.
TEST_F(TapTest, ATapIsKeptUntilThePhysicsStepHasSeenIt) {
    struct Case {
        const char* name;
        bool key;
        float frame;  // the frame time around the tap; under 0.02 s no step runs
    };
    for (const Case& c : std::vector<Case>{{"key in one frame", true, 0.02f},
                                           {"button in one frame", false, 0.02f},
                                           {"key over stepless frames", true, 0.005f},
                                           {"button over stepless frames", false, 0.005f}}) {
        SCOPED_TRACE(c.name);
        StepUntilLanded();
        // The listener counts over the whole test, so each case compares with its own starting
        // figure.
        const int before = listener->jumps;
        auto down = [&] { c.key ? Input::InjectKey(Key::Space, true) : Press("JumpButton_InGameInterface"); };
        auto up = [&] { c.key ? Input::InjectKey(Key::Space, false) : Lift("JumpButton_InGameInterface"); };
        // A frame of 0.02 s holds a whole step, so press and release both happen before it. The
        // shorter frames give press and release a frame each, 0.01 s together, and the step comes
        // only afterwards.
        if (c.frame >= engine::Time::fixedDeltaTime) {
            down();
            up();
            Steps(1);
        } else {
            Frames(1, c.frame);
            down();
            Frames(1, c.frame);
            up();
            Frames(1, c.frame);
            Steps(1);
        }
        EXPECT_EQ(listener->jumps, before + 1);
        EXPECT_FALSE(InputOf(hero).jump);
        // One more step shows that the kept tap was used up and does not fire again.
        Steps(1);
        EXPECT_EQ(listener->jumps, before + 1);
    }
}

// A held third tap is still cleared by its release once a step has seen it.
TEST_F(TapTest, AReleasedTapThatCouldNotBeSpentIsClearedAfterTheStep) {
    Press("JumpButton_InGameInterface");
    Steps(1);
    Lift("JumpButton_InGameInterface");
    Steps(4);
    Press("JumpButton_InGameInterface");
    Steps(1);
    Lift("JumpButton_InGameInterface");
    ASSERT_EQ(listener->doubleJumps, 1);
    // The third tap comes while the double jump is active, so no jump is left to spend it on.
    Press("JumpButton_InGameInterface");
    Lift("JumpButton_InGameInterface");
    Steps(1);
    EXPECT_TRUE(hero->doubleJumpActive);
    EXPECT_FALSE(InputOf(hero).jump);
    StepUntilLanded();
    Steps(2);
    // A tap carried over to the landing would have raised this to 2 in the two steps on the
    // ground.
    EXPECT_EQ(listener->jumps, 1);
}

}  // namespace
}  // namespace gameplaytest
