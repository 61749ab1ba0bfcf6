/*
 * Runs short scenario scripts against a panel with one working button and checks that their
 * pointer commands act like real fingers and that failures say what was found. The button's
 * listener adds one to the number in its label, so the label counts the clicks. Each script goes
 * through Run, which also cleans up the pointers, because the cases of a table share one scene.
 */
#include "UiFixture.h"

#include "engine/input/Input.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/testing/UiScenarioCommands.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::ScenarioRunner;

namespace {

class UiScenarioTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Has to happen before a script is parsed. It is called again for each test, so repeated
        // registration must do no harm.
        engine::RegisterUiScenarioCommands();
        GameObject* canvas = MakeCanvas("Canvas");
        panel = MakeBox(canvas, "Panel", {0, 0}, {800, 600});
        group = panel->AddComponent<engine::CanvasGroup>();
        // The centre of Play is at screen point (760, 540) and it covers x 660 to 860 and y 490 to
        // 590. The raw touch coordinates in the scripts rely on this.
        GameObject* play = MakeBox(panel, "Play", {-200, 0}, {200, 100});
        button = play->AddComponent<engine::Button>();
        // The label fills the button and is a raycast target itself, so taps land on it and reach
        // the button by bubbling up.
        label = MakeBox(play, "Label", {0, 0}, {200, 100}, false)->AddComponent<engine::Text>();
        label->text = "0";
        // std::stoi throws on text that is not a number, so the label must hold one whenever the
        // button may be clicked.
        button->AddListener([this] { label->text = std::to_string(std::stoi(label->text) + 1); });
        MakeBox(panel, "Other", {200, 0}, {200, 100});
        MakeBox(panel, "Hidden", {0, 200}, {100, 100})->SetActive(false);
    }

    // Runs a script as the app does (commands, then a frame, until it ends), then lifts
    // the fingers the script left down.
    bool Run(const std::string& script, std::string& failure) {
        const bool ok = RunScript(script, failure);
        // Covers fingers 0 to 9, the range that the touch commands accept. A script that fails
        // halfway never reaches its own release, and the press would carry over into the next
        // case.
        for (int finger = 0; finger < 10; ++finger) engine::Input::InjectPointerUp(finger);
        Frames(1);
        return ok;
    }
    GameObject* panel = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(UiScenarioTest, PointerCommandsTapAndDrag) {
    struct Case {
        const char* script;
        const char* text;
    };
    // The finger number at the end of a touch command is optional. The point 800 560 is still on
    // Play, so lifting there clicks, while 100 100 is off the panel and cancels the tap. Two
    // clicks with no frames line between them still count as two.
    const Case cases[] = {
        {"click Play\nframes 1\n", "1"},
        {"click Play\nclick Play\nframes 1\n", "2"},
        {"press Play\nframes 1\nrelease Play\nframes 1\n", "1"},
        {"press Play\nframes 1\nrelease Other\nframes 1\n", "0"},
        {"touch down 760 540\nframes 1\ntouch move 800 560\ntouch up\nframes 1\n", "1"},
        {"touch down 760 540\ntouch move 100 100\ntouch up\nframes 1\n", "0"},
        // Each finger is its own pointer: one rests elsewhere while another taps, and a finger
        // that slides off cancels only its own tap.
        {"touch down 100 100\nframes 1\ntouch down 760 540 1\nframes 1\ntouch up 1\nframes 1\n", "1"},
        {"touch down 760 540 2\ntouch down 760 540\nframes 1\ntouch move 100 100 2\ntouch up 2\ntouch up\nframes 1\n",
         "1"},
    };
    for (const Case& c : cases) {
        label->text = "0";
        std::string failure;
        const bool ok = Run(c.script, failure);
        EXPECT_TRUE(ok) << c.script << failure;
        EXPECT_EQ(label->text, c.text) << c.script;
    }
}

TEST_F(UiScenarioTest, ExpectationsPassAndFailNamingWhatWasFound) {
    // The failure text is a fragment to search for, not the whole message. Both flags default to
    // true, so a row names them only to switch something off.
    struct Case {
        const char* script;
        const char* failure;  // empty: passes
        bool groupInteractable = true;
        bool buttonInteractable = true;
    };
    // A button can be blocked by its own flag or by a group above it, and the message must tell
    // the two apart, naming Panel for the group. A press followed by a touch down without a number
    // fails because both use the same finger.
    const Case cases[] = {
        {"expect text Label \"0\"\n", ""},
        {"expect text Label \"3\"\n", "found \"0\""},
        {"expect text Play \"0\"\n", "Play has no Text"},
        {"expect text Nobody \"0\"\n", "no scene object Nobody"},
        {"expect interactable Play\n", ""},
        {"expect not-interactable Play\n", "found it interactable"},
        {"expect interactable Play\n", "the canvas group on Panel is not interactable", false},
        {"expect not-interactable Play\n", "", false},
        {"expect interactable Play\n", "Button.interactable is false", true, false},
        {"click Nobody\n", "no scene object Nobody"},
        {"click Hidden\n", "Hidden is inactive"},
        {"touch up\n", "no pointer is down"},
        {"press Play\ntouch down 5 5\n", "already down"},
        {"touch down 1 two\n", "expects X Y"},
        {"touch up 3\n", "finger 3 is not down"},
        {"touch down 5 5 1\ntouch down 6 6 1\n", "finger 1 is already down"},
        {"touch move 5 5 4\n", "finger 4 is not down"},
        {"touch down 1 1 10\n", "from 0 to 9"},
        {"touch down 1 1 1.5\n", "whole number"},
        {"touch up finger\n", "whole number"},
    };
    for (const Case& c : cases) {
        // Set for every row, which also undoes what the row before switched off.
        group->interactable = c.groupInteractable;
        button->interactable = c.buttonInteractable;
        std::string failure;
        const bool ok = Run(c.script, failure);
        if (!*c.failure) {
            EXPECT_TRUE(ok) << c.script << failure;
        } else {
            EXPECT_FALSE(ok) << c.script;
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.script << " -> " << failure;
        }
    }
}

TEST_F(UiScenarioTest, ClickOnANonInteractableButtonDoesNothing) {
    group->interactable = false;
    std::string failure;
    // The click command itself succeeds on a blocked button; only the unchanged label shows that
    // it had no effect. The frame in the script lets the tap be handled before the label is read.
    EXPECT_TRUE(Run("click Play\nframes 1\nexpect text Label \"0\"\n", failure)) << failure;
}

}  // namespace
