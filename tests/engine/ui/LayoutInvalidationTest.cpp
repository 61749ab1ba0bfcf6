/*
 * Guards the cached UI layout from two sides: a change the layout depends on must show at once,
 * and an unchanged scene must not be laid out again. The first test walks one scene through a
 * chain of changes and compares the kept layout with one rebuilt after Invalidate, using
 * Difference to name the first node that departs. The second watches layoutCount while frames pass
 * and a text changes.
 */
#include "UiFixture.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using engine::GameObject;
using engine::UiNode;

namespace {

class LayoutInvalidationTest : public testsupport::UiFixture {};

// Empty when both layouts give the same nodes, bit for bit; else the first difference.
std::string Difference(const std::vector<UiNode>& a, const std::vector<UiNode>& b) {
    // Settling the count first also keeps the index loop below within both lists.
    if (a.size() != b.size()) return std::to_string(a.size()) + " nodes against " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const UiNode& x = a[i];
        const UiNode& y = b[i];
        // Exact comparison, with no tolerance: both layouts come from the same inputs, so even a
        // tiny difference means that a stale value was kept. Nodes are matched by index, so a
        // changed drawing order counts as a difference as well.
        const bool same = x.rect == y.rect && x.canvas == y.canvas && x.world == y.world && x.worldRect == y.worldRect &&
                          x.alpha == y.alpha && x.blocksRaycasts == y.blocksRaycasts &&
                          x.interactable == y.interactable && x.image == y.image && x.text == y.text;
        if (!same) {
            std::ostringstream out;
            out << "node " << i << " differs";
            return out.str();
        }
    }
    return {};
}

// The layout is kept while nothing it reads changes. Each step changes one such thing; the
// kept layout must then be what a layout from scratch gives, and differ from the one before.
TEST_F(LayoutInvalidationTest, EveryChangeTheLayoutReadsIsSeenAtOnce) {
    GameObject* back = MakeCanvas("Back");
    GameObject* front = MakeCanvas("Front", 1);
    GameObject* panel = MakeBox(back, "Panel", {0, 0}, {800, 600});
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    GameObject* label = MakeBox(panel, "Label", {0, 0}, {0, 0});
    // Stretches with the panel, so a parent's change must reach a child: 0.8 * 800 by 0.4 * 600 is
    // 640 x 240 now, and 720 x 200 once the panel is 900 x 500.
    RectOf(label).SetAnchors({0.1f, 0.1f}, {0.9f, 0.5f});
    GameObject* corner = MakeBox(back, "Corner", {0, 0}, {100, 100});
    RectOf(corner).SetAnchors({1, 1}, {1, 1});
    RectOf(corner).SetPivot({1, 1});
    auto* safe = corner->AddComponent<engine::SafeArea>();
    GameObject* other = MakeBox(back, "Other", {-500, 200}, {120, 80});
    MakeBox(front, "Popup", {300, -200}, {200, 200});
    GameObject* added = nullptr;

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other: each starts from the scene the previous ones left, so moving
    // or removing one can leave a later one with nothing to change.
    const Step steps[] = {
        {"an element moved", [&] { RectOf(other).SetAnchoredPosition({-400, 250}); }},
        {"its parent resized", [&] { RectOf(panel).SetSizeDelta({900, 500}); }},
        {"scaled", [&] { other->transform().SetLocalScale({1.2f, 1.2f, 1}); }},
        {"turned", [&] { other->transform().SetLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); }},
        {"the screen resized", [&] { engine::Screen::Set(1280, 960); }},
        {"safe insets", [&] { engine::Screen::SetSafeInsets({40, 30, 40, 20}); }},
        {"a safe area's own anchors", [&] { safe->anchorMin = safe->anchorMax = {0.9f, 0.9f}; }},
        {"a safe area switched off", [&] {
             // The step before gave the safe area anchors of 0.9. Switching it off and anchoring
             // the rect itself at (1, 1) puts the corner in a new place.
             safe->SetEnabled(false);
             RectOf(corner).SetAnchors({1, 1}, {1, 1});
         }},
        {"an element switched off", [&] { other->SetActive(false); }},
        {"and on", [&] { other->SetActive(true); }},
        {"its image switched off", [&] { other->GetComponent<engine::Image>()->SetEnabled(false); }},
        {"a text added", [&] { other->AddComponent<engine::Text>()->text = "Hi"; }},
        {"a group's alpha", [&] { group->alphaValue = 0.5f; }},
        {"a group's interactable", [&] { group->interactable = false; }},
        {"a group's blocksRaycasts", [&] { group->blocksRaycasts = false; }},
        {"the group switched off", [&] { group->SetEnabled(false); }},
        {"a group that ignores its parents", [&] {
             // The group on the panel was switched off one step earlier. It has to be on again,
             // with its alpha of 0.5, or the label would have no parent group to ignore.
             group->SetEnabled(true);
             label->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
         }},
        {"reparented", [&] { other->transform().SetParent(&panel->transform(), false); }},
        {"a new element", [&] { added = MakeBox(panel, "Added", {0, -100}, {50, 50}); }},
        {"siblings reordered", [&] { added->transform().SetSiblingIndex(0); }},
        {"an element destroyed", [&] { engine::Engine::Get().DestroyImmediate(added); }},
        {"canvas order swapped", [&] { front->GetComponent<engine::Canvas>()->sortingOrder = -1; }},
        {"a canvas's reference resolution", [&] {
             back->GetComponent<engine::Canvas>()->referenceResolution = {1280, 720};
         }},
        {"a canvas's match mode", [&] {
             // The screen is 1280 x 960 by now and the reference 1280 x 720, so the ratios are 1
             // and 4/3. Expand takes the smaller, 1; the default mode lands between them at about
             // 1.155. With equal ratios this step would change nothing.
             back->GetComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
         }},
        {"a canvas switched off", [&] { front->GetComponent<engine::Canvas>()->SetEnabled(false); }},
        {"a canvas moved under another", [&] {
             // The canvas was disabled one step earlier and must be enabled again to add its nodes
             // under the panel.
             front->GetComponent<engine::Canvas>()->SetEnabled(true);
             front->transform().SetParent(&panel->transform(), false);
         }},
    };
    for (const Step& s : steps) {
        // A copy, as is kept below, so that later Layout calls cannot alter what is compared.
        const std::vector<UiNode> before = ui->Layout();
        s.change();
        // Lets a whole frame run between the change and the reading, so the kept layout is the one
        // a running game would use.
        Frames(1);
        const std::vector<UiNode> kept = ui->Layout();
        // Throws the kept layout away, so the next call has to compute everything anew and can
        // serve as the reference.
        ui->Invalidate();
        const std::vector<UiNode>& fresh = ui->Layout();
        EXPECT_EQ(Difference(kept, fresh), "") << s.name;
        // Guards the test itself: a step without visible effect would pass the comparison above
        // even if its change went unnoticed.
        EXPECT_NE(Difference(before, fresh), "") << s.name << ": the step changes nothing the layout shows";
    }
    // The insets from the step above live on the screen and would outlast this scene.
    engine::Screen::SetSafeInsets({});
}

TEST_F(LayoutInvalidationTest, NothingChangedLaysNothingOut) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeBox(canvas, "Panel", {0, 0}, {800, 600});
    panel->AddComponent<engine::CanvasGroup>()->alphaValue = 0.5f;
    MakeBox(panel, "Label", {0, 0}, {200, 50})->AddComponent<engine::Text>()->text = "Hi";
    ui->Layout();
    // Taken after a first layout, so the cost of building the scene is not counted and only later
    // work would raise the number.
    const uint64_t laidOut = ui->layoutCount();
    // Both ways to a layout are tried, running frames and asking directly; neither may raise the
    // count.
    Frames(3);
    ui->Layout();
    ui->Layout();
    EXPECT_EQ(ui->layoutCount(), laidOut);
    panel->GetComponentInChildren<engine::Text>()->text = "Hello";
    ui->Layout();
    EXPECT_EQ(ui->layoutCount(), laidOut) << "a text lays its own glyphs out; the nodes stay";
}

}  // namespace
