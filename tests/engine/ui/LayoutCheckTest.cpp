/*
 * Builds small interfaces on a canvas and compares the fault messages that LayoutCheck returns
 * with the exact expected list. One test runs a table of layouts, one covers safe insets and the
 * SafeArea component, and one reaches the same check through a scenario script. Positions are
 * offsets from the canvas centre unless a test changes the anchors, so on the 1920 x 1080 screen
 * the left edge lies at -960.
 */
#include "UiFixture.h"

#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/UiScenarioCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>

using engine::GameObject;

namespace {

class LayoutCheckTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override {
        // Insets belong to the screen and not to an object, so destroying the canvas would not
        // clear them for the next test.
        engine::Screen::SetSafeInsets({});
        UiFixture::TearDown();
    }
    GameObject* MakeButton(const std::string& name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
        // The canvas is looked up at call time, so a button lands on the current one even after
        // the table loop has replaced it.
        GameObject* g = MakeBox(parent ? parent : canvas, name, at, size);
        g->AddComponent<engine::Button>();
        return g;
    }
    engine::Text* MakeText(GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size,
                           const std::string& text, bool wrap) {
        auto* t = MakeBox(parent, name, at, size, false)->AddComponent<engine::Text>();
        t->text = text;
        t->wrap = wrap;
        t->fontSize = 40;
        return t;
    }
    // An empty list means a clean layout; the order of the messages counts too, since tests
    // compare whole lists.
    std::vector<std::string> Faults() { return engine::LayoutCheck::RunOnScreen(); }

    GameObject* canvas = nullptr;
};

TEST_F(LayoutCheckTest, EachFaultNamesTheElementsOrTheEdge) {
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<std::string> faults;
    };
    // The builders capture this and read the canvas member when they run, so each case fills the
    // canvas made for it.
    const Case cases[] = {
        {"side by side", [this] {
             // Play spans -350 to -50 and Shop 50 to 350, which leaves a gap of 100.
             MakeButton("Play", {-200, 0}, {300, 100});
             MakeButton("Shop", {200, 0}, {300, 100});
         }, {}},
        {"overlapping", [this] {
             // Play now ends at 50 while Shop begins at -50, so they share a strip 100 wide.
             MakeButton("Play", {-100, 0}, {300, 100});
             MakeButton("Shop", {100, 0}, {300, 100});
         }, {"Play overlaps Shop"}},
        {"touching edges do not overlap", [this] {
             // Both buttons meet at exactly 0: a shared edge has no area, so it is no overlap.
             MakeButton("Play", {-150, 0}, {300, 100});
             MakeButton("Shop", {150, 0}, {300, 100});
         }, {}},
        {"a switched-off button takes no taps", [this] {
             MakeButton("Play", {-100, 0}, {300, 100});
             MakeButton("Shop", {100, 0}, {300, 100})->GetComponent<engine::Button>()->interactable = false;
         }, {}},
        {"a group that takes no clicks", [this] {
             GameObject* off = MakeBox(canvas, "Off", {0, 0}, {1920, 1080}, false);
             // Same geometry as the overlapping case, but Shop inherits the group's refusal of
             // clicks, so no tap is contested.
             off->AddComponent<engine::CanvasGroup>()->interactable = false;
             MakeButton("Play", {-100, 0}, {300, 100});
             MakeButton("Shop", {100, 0}, {300, 100}, off);
         }, {}},
        {"under a modal panel", [this] {
             MakeButton("Play", {-100, 0}, {300, 100});
             GameObject* modal = MakeBox(canvas, "Modal", {0, 0}, {1920, 1080});
             // Yes covers part of Play, but it sits in the full-screen Modal that was made after
             // Play, and no fault may be reported between the layers.
             MakeButton("Yes", {-50, 0}, {300, 100}, modal);
         }, {}},
        {"a tap-anywhere backdrop", [this] {
             // Pause lies wholly inside the full-screen Jump. A small button on a backdrop is
             // intended, unlike two buttons that partly cover each other.
             MakeButton("Jump", {0, 0}, {1920, 1080});
             MakeButton("Pause", {800, 400}, {120, 120});
         }, {}},
        {"off the screen's edge", [this] { MakeButton("Back", {-900, 480}, {200, 100}); },
         {"Back crosses the left edge of the safe area"}},
        {"a text wider than its box", [this] {
             GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400}, false);
             // Text faults give the path from the parent, Panel/Label, where button faults give
             // just the name.
             MakeText(panel, "Label", {0, 0}, {100, 60}, "UNLOCK FOR", false);
         }, {"text of Panel/Label overflows the left and right edge of its box"}},
        {"a wrapped text taller than its box", [this] {
             GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400}, false);
             MakeText(panel, "Tip", {0, 0}, {200, 50}, "one two three four five six", true);
         }, {"text of Panel/Tip overflows the top edge of its box"}},
        {"a word split for want of width", [this] {
             GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400}, false);
             MakeText(panel, "Name", {0, 0}, {120, 200}, "CONSTRUCTION", true);
         }, {"text of Panel/Name splits a word: its box is too narrow"}},
        {"a text that fits", [this] {
             GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400}, false);
             // The string that overflowed a box 100 wide fits at 400, so the fault depends on the
             // box and not on the text.
             MakeText(panel, "Label", {0, 0}, {400, 60}, "UNLOCK FOR", false);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.build();
        EXPECT_EQ(Faults(), c.faults);
        // Elements left behind would overlap those of the next case and add faults to its list.
        engine::Engine::Get().DestroyImmediate(canvas);
        canvas = MakeCanvas("Canvas");
    }
}

TEST_F(LayoutCheckTest, TheSafeAreaHoldsControlsAndTextsAndASafeAreaElementKeepsInside) {
    // The order is left, top, right, bottom: further down, 20 is taken off the top and 40 off the
    // bottom.
    engine::Screen::SetSafeInsets({100, 20, 100, 40});
    GameObject* back = MakeButton("Back", {0, 0}, {200, 100});
    auto& rt = RectOf(back);
    rt.SetAnchors({0, 1}, {0, 1});
    // Measured from the top-left corner: the centre is at x = 110 and the width is 200, so the
    // left edge is at 10, short of the safe 100.
    rt.SetAnchoredPosition({110, -60});
    GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {600, 400}, false);
    // The box is centred at 960 - 880 = 80, left of the safe edge at 100, so the word in it
    // crosses that edge.
    MakeText(panel, "Notch", {-880, 0}, {300, 60}, "HELLO", false);
    EXPECT_EQ(Faults(), (std::vector<std::string>{"Back crosses the left edge of the safe area",
                                                  "text of Panel/Notch crosses the left edge of the safe area"}));

    // The same corner, measured from the safe corner.
    back->AddComponent<engine::SafeArea>();
    // Removes the Notch text, whose fault would otherwise remain and hide whether Back is now
    // accepted.
    engine::Engine::Get().DestroyImmediate(panel);
    EXPECT_TRUE(Faults().empty());
    const engine::Rect r = rt.WorldRect();
    // The 10 units of margin are kept, now counted from the safe corner: 100 + 10 from the left
    // and 20 + 10 down from the top.
    EXPECT_NEAR(r.x, 100.0f + 10.0f, 1e-3f);
    EXPECT_NEAR(r.y + r.height, 1080.0f - 20.0f - 10.0f, 1e-3f);

    // A stretched element fills the safe area, and follows new insets.
    GameObject* frame = MakeBox(canvas, "Frame", {0, 0}, {0, 0}, false);
    RectOf(frame).SetAnchors({0, 0}, {1, 1});
    frame->AddComponent<engine::SafeArea>();
    ui->Layout();
    // 1920 - 100 - 100 = 1720 wide and 1080 - 20 - 40 = 1020 high, starting at the left and bottom
    // insets.
    ExpectRect(RectOf(frame).WorldRect(), {100, 40, 1720, 1020}, "safe area");
    engine::Screen::SetSafeInsets({0, 0, 0, 0});
    ui->Layout();
    ExpectRect(RectOf(frame).WorldRect(), {0, 0, 1920, 1080}, "no insets");
}

TEST_F(LayoutCheckTest, TheScenarioCommandPassesOrNamesTheFaults) {
    engine::RegisterUiScenarioCommands();
    std::string failure;
    MakeButton("Play", {-200, 0}, {300, 100});
    EXPECT_TRUE(RunScript("expect layout-clean\n", failure)) << failure;
    // Shop spans -250 to 50 and so covers part of Play, which ends at -50. Back, from -1000 to
    // -800, leaves the screen without touching either.
    MakeButton("Shop", {-100, 0}, {300, 100});
    MakeButton("Back", {-900, 480}, {200, 100});
    EXPECT_FALSE(RunScript("expect layout-clean\n", failure));
    // All faults arrive in one message, separated by semicolons and headed by the screen size. A
    // substring search leaves the script runner free to put its own words around it.
    EXPECT_NE(failure.find("layout at 1920x1080: Play overlaps Shop; Back crosses the left edge of the safe area"),
              std::string::npos)
        << failure;
}

}  // namespace
