/*
 * A popup is followed from its creation to its removal: it is made above the canvas, slides in,
 * takes clicks once it has arrived, slides out and gives the input back to the screen it was
 * opened for. With a vignette only the panel, the second child, moves while the vignette stays and
 * dims; without one the whole popup moves. The probe's "closed" event comes while the popup still
 * exists, so values at the end of the slide are read in its callback. "Open" in these tests means
 * that the popup's CanvasGroup takes input.
 */
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/screens/GenericPopup.h"
#include "game/screens/TestScreenController.h"
#include "game/shell/ShellFixture.h"
#include "game/ui/ButtonsController.h"

using engine::GameObject;
using engine::Log;
using engine::RectTransform;
using game::PopupNames;

namespace {

class PopupTest : public shelltest::ShellFixture {
protected:
    // A popup without a vignette, its root pivot off centre.
    static std::string PlainPopup() {
        // Its size of 300 x 200 differs from any canvas used here, so a full-size popup can only
        // be the loader's doing. The group starts switched off, so input on it means that the
        // popup was opened. The two children let the tests use GetChild(1) on either kind of
        // popup.
        return R"({"name": "Plain", "rect": {"pivot": [0.25, 0.75], "sizeDelta": [300, 200]},
                   "components": [{"type": "CanvasGroup", "interactable": false}, {"type": "TestPopupController"}],
                   "children": [{"name": "First", "rect": {}}, {"name": "Second", "rect": {}}]})";
    }
    // Throws if the object has a plain Transform, which ends the test instead of reading wrong
    // numbers.
    static RectTransform& RectOf(GameObject* g) { return dynamic_cast<RectTransform&>(g->transform()); }
    static float Alpha(GameObject* g) { return g->GetComponent<engine::Image>()->color.a; }
    // Accepts null, so it can be asked again and again while the popup may already be gone.
    static bool Open(GameObject* popup) { return popup && GroupInteractable(popup); }
};

TEST_F(PopupTest, APopupSlidesInTakesClicksOnlyOnceThereAndGivesTheScreenBackWhenItGoes) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    game::GenericInterfaceController* screen = Current();
    Click("OpenPopupButton_TestScreen");
    // The reference turns empty when the popup is destroyed, which is how the end of the closing
    // is noticed below.
    const engine::Ref<GameObject> popup = Obj("SettingsPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->transform().parent(), Gc()->GetCanvas()->transform());
    // The screen loses its input in the same call that makes the popup, before any frame is run. A
    // popup is not a load: neither the cover nor the loading flag appears.
    EXPECT_FALSE(ViewIsEnabled(screen));
    EXPECT_FALSE(GroupInteractable(screen->gameObject()));
    EXPECT_FALSE(game::AssetsController::isLoading);
    EXPECT_FALSE(Cover());

    // Sliding in: a click reaches no handler of the popup. Only the panel moves; the
    // vignette dims the screen where it stands.
    Seconds(0.1f);
    EXPECT_GT(popup->transform().GetChild(1)->localPosition().y, 100.0f);
    ExpectNear(popup->transform().localPosition(), glm::vec3(0.0f), "root while sliding in");
    GameObject* close = Obj("CloseButton_SettingsPopup");
    // The handler is called directly, past any search for what lies under the pointer. The click
    // still has to be dropped, because the popup is not open yet.
    Gc()->buttonsController->TriggerButtonDown(close);
    EXPECT_FALSE(Log::Contains("CloseButton_SettingsPopup"));

    ASSERT_TRUE(RunUntil([&] { return Open(popup.Get()); }, 0.5f));
    ExpectNear(popup->transform().localPosition(), glm::vec3(0.0f), "arrived");
    EXPECT_EQ(RectOf(popup.Get()).rect().size(), RectOf(Gc()->GetCanvas()->gameObject()).rect().size());
    // An open popup stays until it is told to close.
    Seconds(1.0f);
    EXPECT_TRUE(popup);

    Click("CloseButton_SettingsPopup");
    // A count of one also shows that the earlier click was dropped and not merely delayed.
    EXPECT_EQ(Log::Count("CloseButton_SettingsPopup"), 1u);
    ASSERT_TRUE(RunUntil([&] { return !popup; }, 0.6f));
    ASSERT_EQ(probe->Count("closed"), 1);
    EXPECT_EQ(probe->First("closed")->arg, "TestScreen");
    EXPECT_TRUE(ViewIsEnabled(screen));
    // The line gives the screen that gets its input back and then the screen that heard it. Here
    // both are the same one.
    EXPECT_TRUE(Log::Contains("TestScreen (GameObject) TestScreen (GameObject)"));
    // One listener is left on the button event, so the popup leaves none of its own behind.
    EXPECT_EQ(Gc()->buttonsController->onButtonDown.size(), 1u);
}

TEST_F(PopupTest, APopupIsAsLargeAsTheCanvasWhateverItsPivot) {
    UseAssets({{"Popups/PausePopup.json", PlainPopup()}}, true);
    // A square screen gives the canvas a shape unlike that of the popup's file, so both sides have
    // to be changed.
    engine::Screen::Set(1000, 1000);
    BootAndSettle();
    Current()->LoadPopup(PopupNames::PausePopup);
    GameObject* popup = Obj("PausePopup");
    ASSERT_TRUE(RunUntil([&] { return Open(popup); }, 1.0f));
    RectTransform& rt = RectOf(popup);
    // The pivot from the file is kept. The popup is made to fit by its size, and its local
    // position is zero with this pivot too.
    EXPECT_EQ(rt.pivot(), glm::vec2(0.25f, 0.75f));
    const engine::Rect canvas = RectOf(Gc()->GetCanvas()->gameObject()).rect();
    EXPECT_NEAR(rt.rect().width, canvas.width, 1e-3f);
    EXPECT_NEAR(rt.rect().height, canvas.height, 1e-3f);
    ExpectNear(popup->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(PopupTest, APopupIsAboveTheScreenFromTheFrameItIsMadeAndItsVignetteDimsAtOnce) {
    struct Case {
        const char* name;
        PopupNames popup;
        bool vignette;
        int width, height;
    };
    // 1280 x 720 scales the canvas by 2/3; a popup parented keeping its world size would be 1.5.
    for (const Case c : {Case{"with vignette", PopupNames::SettingsPopup, true, 1920, 1080},
                         Case{"with vignette, scaled canvas", PopupNames::SettingsPopup, true, 1280, 720},
                         Case{"without", PopupNames::PausePopup, false, 1280, 720}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        UseAssets({{"Popups/PausePopup.json", PlainPopup()}}, true);
        engine::Screen::Set(c.width, c.height);
        BootAndSettle();
        Current()->LoadPopup(c.popup);
        // The object is named after the enum value, so the name can be used to find it.
        GameObject* popup = Obj(engine::EnumName(c.popup));
        ASSERT_TRUE(popup);
        const engine::Rect canvas = RectOf(Gc()->GetCanvas()->gameObject()).rect();
        // No frame has run since LoadPopup, so these checks see the popup exactly as it was made.
        ExpectNear(popup->transform().localScale(), glm::vec3(1.0f), "scale");
        EXPECT_NEAR(RectOf(popup).rect().width, canvas.width, 1e-3f);
        EXPECT_NEAR(RectOf(popup).rect().height, canvas.height, 1e-3f);
        if (c.vignette) {
            ExpectNear(popup->transform().localPosition(), glm::vec3(0.0f), "root");
            // The panel waits one canvas height above its place while the root and the vignette
            // are already at rest.
            ExpectNear(popup->transform().GetChild(1)->localPosition(), {0.0f, canvas.height, 0.0f}, "panel");
            // Canvas units and pixels differ here: at 1280 x 720 the canvas is 720 / (2/3) = 1080
            // units high, while the vignette has to cover 720 pixels.
            const engine::Rect dim = RectOf(popup->transform().Find("Vignette")->gameObject()).WorldRect();
            EXPECT_NEAR(dim.width, static_cast<float>(c.width), 0.5f);
            EXPECT_NEAR(dim.height, static_cast<float>(c.height), 0.5f);
        } else {
            ExpectNear(popup->transform().localPosition(), {0.0f, canvas.height, 0.0f}, "root");
        }
        // Drawn the next frame still out of view, then it slides to rest.
        Frames(1);
        // The part that moves depends on the kind of popup: the panel alone, or the root with
        // everything in it.
        const engine::Transform* sliding = c.vignette ? popup->transform().GetChild(1) : &popup->transform();
        EXPECT_GT(sliding->localPosition().y, canvas.height * 0.5f);
        ASSERT_TRUE(RunUntil([&] { return Open(popup); }, 1.0f));
        ExpectNear(sliding->localPosition(), glm::vec3(0.0f), "at rest");
    }
}

TEST_F(PopupTest, ClosingMovesThePanelAndFadesTheVignetteOrMovesThePopupWhole) {
    struct Case {
        const char* name;
        PopupNames popup;
        bool vignette;
    };
    for (const Case c : {Case{"with vignette", PopupNames::SettingsPopup, true},
                         Case{"without", PopupNames::PausePopup, false}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        UseAssets({{"Popups/PausePopup.json", PlainPopup()}}, true);
        BootAndSettle();
        shelltest::LoaderProbe* probe = Probe();
        Current()->LoadPopup(c.popup);
        GameObject* popup = Obj(engine::EnumName(c.popup));
        ASSERT_TRUE(RunUntil([&] { return Open(popup); }, 1.0f));
        const float h = RectOf(Gc()->GetCanvas()->gameObject()).rect().height;
        // Taken at rest. When the root moves as a whole, the second child must keep this local
        // position.
        const glm::vec3 panelStart = popup->transform().GetChild(1)->localPosition();

        glm::vec3 rootAt{0.0f}, panelAt{0.0f};
        // An alpha of -1 can't occur, so a callback that never ran would fail the checks instead
        // of passing by chance.
        float vignetteAlpha = -1.0f, rootAlpha = -1.0f;
        // The popup is still there when this runs, but not for long, so positions and alphas are
        // copied here for the checks after the wait.
        probe->onClosed = [&] {
            rootAt = popup->transform().localPosition();
            panelAt = popup->transform().GetChild(1)->localPosition();
            if (c.vignette) {
                vignetteAlpha = Alpha(popup->transform().Find("Vignette")->gameObject());
                rootAlpha = Alpha(popup);
            }
        };
        popup->GetComponent<game::GenericPopup>()->ClosePopup();
        // The buttons stay on while it slides out.
        Seconds(0.2f);
        EXPECT_TRUE(Open(popup));
        ASSERT_TRUE(RunUntil([&] { return probe->Count("closed") > 0; }, 0.5f));
        if (c.vignette) {
            ExpectNear(rootAt, glm::vec3(0.0f), "root");
            // The panel leaves to one canvas height above its place and one unit to the side.
            ExpectNear(panelAt, {1.0f, h, 0.0f}, "panel");
            EXPECT_NEAR(vignetteAlpha, 0.0f, 0.02f);
            // The root's own image fades along with the vignette.
            EXPECT_NEAR(rootAlpha, 0.0f, 0.02f);
        } else {
            ExpectNear(rootAt, {0.0f, h, 0.0f}, "root");
            // The child went along with the root, so its position relative to the root is
            // unchanged.
            ExpectNear(panelAt, panelStart, "second child");
        }
    }
}

TEST_F(PopupTest, PopupsSlideWhileTheGameIsPausedButTheVignetteFadeHolds) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    // The slides run on real time and go on at a time scale of zero. The vignette's fade follows
    // the scaled time and stands still.
    engine::Time::SetTimeScale(0.0f);
    Current()->LoadPopup(PopupNames::SettingsPopup);
    GameObject* popup = Obj("SettingsPopup");
    const float vignetteStart = Alpha(popup->transform().Find("Vignette")->gameObject());
    // The slide in starts at the end of the next frame and lasts 0.4 s.
    ASSERT_TRUE(RunUntil([&] { return Open(popup); }, 0.4f + 3.0f / 60.0f));
    float vignetteAtClose = -1.0f;
    // Read at the announcement, while the popup still exists.
    probe->onClosed = [&] { vignetteAtClose = Alpha(popup->transform().Find("Vignette")->gameObject()); };
    popup->GetComponent<game::GenericPopup>()->ClosePopup();
    ASSERT_TRUE(RunUntil([&] { return probe->Count("closed") > 0; }, 0.4f + 2.0f / 60.0f));
    // The fade made no progress at all: the alpha is the one from the start, and the popup closes
    // without waiting for it.
    EXPECT_FLOAT_EQ(vignetteAtClose, vignetteStart);
    EXPECT_TRUE(ViewIsEnabled(Current()));
}

TEST_F(PopupTest, OnlyTheScreenThePopupNamesComesBack) {
    BootAndSettle();
    GameObject* other = engine::SceneManager::Instance().CreateObject("OtherScreen", Gc()->GetCanvas()->transform(), true);
    // The second screen starts without input, so if it had any at the end, the popup's closing
    // would have given it.
    other->AddComponent<engine::CanvasGroup>()->interactable = false;
    auto* otherScreen = other->AddComponent<game::TestScreenController>();
    // Gives the second screen a frame to start up before a popup closes.
    Frames(1);
    // Found by name, so it does not matter which of the two screens counts as the current one.
    game::GenericInterfaceController* screen = Obj("TestScreen")->GetComponent<game::GenericInterfaceController>();

    // Opened by the loader on the screen's behalf, not by the screen itself.
    screen->Disable();
    // The second argument is the object the popup names when it closes, and that screen alone is
    // switched on again.
    Loader()->LoadPopup(PopupNames::SettingsPopup, screen->gameObject());
    GameObject* popup = Obj("SettingsPopup");
    ASSERT_TRUE(RunUntil([&] { return Open(popup); }, 1.0f));
    popup->GetComponent<game::GenericPopup>()->ClosePopup();
    ASSERT_TRUE(RunUntil([&] { return !Obj("SettingsPopup"); }, 1.0f));
    EXPECT_TRUE(ViewIsEnabled(screen));
    EXPECT_FALSE(ViewIsEnabled(otherScreen));
    EXPECT_FALSE(GroupInteractable(other));
    // The other screen hears the announcement as well, but the name in it is not its own, so it
    // stays off.
    EXPECT_TRUE(Log::Contains("TestScreen (GameObject) OtherScreen (GameObject)"));
}

// The back key on the popup on top: nothing while it slides in or out, then its close (the
// test popup names no back button). With two popups only the upper one goes.
TEST_F(PopupTest, TheBackKeyClosesThePopupOnTopOnceItHasArrivedAndOnlyOnce) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    // The press and the release get a frame each. Without the release, the next call would not be
    // a new press.
    auto back = [this] {
        engine::Input::InjectKey(engine::Key::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1);
    };
    game::GenericInterfaceController* screen = Current();
    screen->LoadPopup(PopupNames::SettingsPopup);
    const engine::Ref<GameObject> lower = Obj("SettingsPopup");
    ASSERT_TRUE(lower);
    back();
    EXPECT_FALSE(lower->GetComponent<game::GenericPopup>()->closing()) << "sliding in";
    ASSERT_TRUE(RunUntil([&] { return Open(lower.Get()); }, 1.0f));

    // The second popup is opened on behalf of the first, which becomes the one to get its input
    // back.
    Loader()->LoadPopup(PopupNames::SettingsPopup, lower.Get());
    // Both popups have the same name, so a search by name could return the lower one. The newest
    // is the last child of the canvas.
    GameObject* upperObj = lower->transform().parent()->GetChild(lower->transform().parent()->childCount() - 1)->gameObject();
    const engine::Ref<GameObject> upper = upperObj;
    // Guards the rest of the test: if no second popup had been made, the last child would be the
    // lower one.
    ASSERT_NE(upper.Get(), lower.Get());
    ASSERT_TRUE(RunUntil([&] { return Open(upper.Get()); }, 1.0f));
    back();
    EXPECT_TRUE(upper->GetComponent<game::GenericPopup>()->closing());
    EXPECT_FALSE(lower->GetComponent<game::GenericPopup>()->closing());
    // A second press while the upper one slides out reaches neither.
    back();
    EXPECT_FALSE(lower->GetComponent<game::GenericPopup>()->closing());
    ASSERT_TRUE(RunUntil([&] { return !upper; }, 1.0f));
    // Three presses so far have closed just one popup.
    EXPECT_EQ(probe->Count("closed"), 1);

    // With the upper popup gone the lower one is on top and open again, so the same key now closes
    // it, and that in turn gives the screen its input back.
    back();
    ASSERT_TRUE(RunUntil([&] { return !lower; }, 1.0f));
    EXPECT_EQ(probe->Count("closed"), 2);
    EXPECT_TRUE(ViewIsEnabled(screen));
    // The test screen names no back button: the key changes nothing there.
    back();
    EXPECT_TRUE(ViewIsEnabled(screen));
    EXPECT_FALSE(Obj("SettingsPopup"));
}

}  // namespace
