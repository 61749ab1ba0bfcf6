/*
 * One needed piece at a time is taken away from a scene, screen or popup load, and the load still
 * has to end with working input and a single announcement. The fixture builds scenes from JSON,
 * boots the shell and hands out a probe that records the loader's events by name. Assets have to
 * be in place before the boot, and the probe is fetched before the load starts so that it hears
 * all of it.
 */
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"

#include <functional>

using engine::GameObject;
using engine::Log;
using engine::SceneManager;
using game::InterfacesName;
using game::PopupNames;
using game::SceneNames;

namespace {

class LoaderMendTest : public shelltest::ShellFixture {};

// Whatever goes missing, a scene load ends with the cover gone, input back and the
// announcement made once.
TEST_F(LoaderMendTest, ASceneLoadAlwaysEnds) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        bool withGameAssets;
        std::function<void()> load;
        const char* error;  // an error line naming what is missing; empty: none
        const char* sceneAfter;
    };
    // Both scenes are complete. The cases below put them in wherever the missing piece is
    // something else, so that one load lacks one thing.
    const auto full = SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("Screen", "Upgrade")});
    const auto next = SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("NextScreen", "TitleScreen")});
    // Each case gives the load to run, the log text expected and the scene that is active at the
    // end. If the scene itself is missing, the old one stays active; otherwise the new scene is
    // reached in spite of the gap. The last case calls the loader directly, because there is no
    // current screen to ask.
    const Case cases[] = {
        {"a level scene that does not exist", {}, true,
         [] {
             // The level scene's name is made from this number, so 9 leads to Level_9.
             Gc()->saveController->currentLevel = 9;
             Current()->LoadNewScene(SceneNames::Game, true);
         },
         "scene not found: Level_9", "ShellTitle"},
        {"no cover template", {{"scenes/ShellTitle.json", full}, {"scenes/Upgrade.json", next}}, false,
         [] { Current()->LoadNewScene(SceneNames::Upgrade, true); }, "template not found: Loading/LoadingInterface",
         "Upgrade"},
        // The cover is left in the old scene and goes with it before its slide out.
        {"no loading canvas",
         {{"scenes/ShellTitle.json", SceneJson({RootJson(), CanvasJson("Screen", "Upgrade")})},
          {"scenes/Upgrade.json", SceneJson({CanvasJson("NextScreen", "TitleScreen")})}},
         true, [] { Current()->LoadNewScene(SceneNames::Upgrade, true); }, "", "Upgrade"},
        {"no current screen",
         {{"scenes/ShellTitle.json", SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("", "")})},
          {"scenes/Upgrade.json", next}},
         true, [] { Loader()->LoadNewScene(SceneNames::Upgrade, true); }, "", "Upgrade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        // The log lines are counted below, so those of the previous case have to go first.
        Log::ClearCapture();
        UseAssets(c.files, c.withGameAssets);
        BootAndSettle();
        shelltest::LoaderProbe* probe = Probe();
        c.load();
        ASSERT_TRUE(RunUntil([&] { return probe->Count("loaded") > 0; }, 3.0f));
        // Half a second more gives a second announcement or a leftover cover time to show up.
        Seconds(0.5f);
        // A case that names an error needs that text exactly once. A case without one fails on any
        // line that says "not found".
        EXPECT_EQ(Log::Count(*c.error ? c.error : "not found"), *c.error ? 1u : 0u);
        EXPECT_EQ(probe->Count("loaded"), 1);
        EXPECT_EQ(SceneManager::Instance().activeSceneName(), c.sceneAfter);
        EXPECT_FALSE(Cover());
        // A cover that had no loading canvas to hang from could be left among the roots, so those
        // are counted as well.
        EXPECT_EQ(RootsNamed("LoadingInterface"), 0);
        EXPECT_FALSE(game::AssetsController::isLoading);
        EXPECT_FALSE(engine::Device::Current().activityIndicator());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_TRUE(MainCanvasInteractable());
        ASSERT_TRUE(Current());
        EXPECT_TRUE(ViewIsEnabled(Current()));
        // One listener has to remain on each event. A leftover from this load would make two and
        // answer the next transition as well.
        EXPECT_TRUE(Manager()->onPositiveTransitionDone.size() == 1 && Manager()->onNegativeTransitionDone.size() == 1);
    }
}

TEST_F(LoaderMendTest, AMissingScreenTemplateStillEndsTheScreenLoad) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    // The reference turns empty when its object is destroyed, so it can still be tested after the
    // load, which a plain pointer could not.
    const engine::Ref<GameObject> old = Obj("TestScreen");
    Current()->LoadNewInterface(InterfacesName::InGameInterface, old.Get(), true);
    ASSERT_TRUE(RunUntil([&] { return probe->Count("loaded") > 0; }, 2.0f));
    EXPECT_EQ(Log::Count("template not found: Screens/InGameInterface"), 1u);
    EXPECT_EQ(probe->First("loaded")->arg, "InGameInterface");
    EXPECT_TRUE(Log::Contains("5 LoadingInterfaceComplete"));
    // The old screen is gone even though no new one could be made to replace it.
    EXPECT_FALSE(old);
    Frames(1);
    EXPECT_FALSE(Cover());
}

TEST_F(LoaderMendTest, AMissingPopupTemplateGivesTheScreenItsButtonsBack) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    game::GenericInterfaceController* screen = Current();
    screen->LoadPopup(PopupNames::LevelCompletedPopup);
    // No frame is run after the call, so the failure is handled and the screen switched on again
    // before LoadPopup returns.
    EXPECT_EQ(Log::Count("template not found: Popups/LevelCompletedPopup"), 1u);
    EXPECT_TRUE(ViewIsEnabled(screen));
    EXPECT_TRUE(GroupInteractable(screen->gameObject()));
    ASSERT_EQ(probe->Count("closed"), 1);
    // The announcement carries the name of the screen that gets its input back, not that of the
    // popup.
    EXPECT_EQ(probe->First("closed")->arg, "TestScreen");
    EXPECT_EQ(RootsNamed("LevelCompletedPopup"), 0);
}

}  // namespace
