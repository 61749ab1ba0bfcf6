/*
 * Requests scene and screen loads on the running shell and checks what listeners see, when, and
 * where the cover stands at that moment. A test boots, takes the probe, asks the current screen
 * for a load, then runs frames until a log line, scene name or probe entry appears. The probe's
 * entries hold times measured from its origin, cover positions and arguments, which are compared
 * with the expected sequence: cover arrives, content is swapped, cover leaves, load end is
 * announced. The loading flag and the time scale are static state, so tests set them explicitly
 * where they matter.
 */
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/shell/ShellFixture.h"
#include "game/shell/SaveController.h"

using engine::GameObject;
using engine::Log;
using engine::SceneManager;
using game::InterfacesName;
using game::SceneNames;

namespace {

class SceneLoadTest : public shelltest::ShellFixture {
protected:
    // Unit of slack for the timing checks, about 0.0167 s. For example, 0.4 + 2 * kFrame allows an
    // arrival up to about 0.433 s.
    static constexpr float kFrame = 1.0f / 60.0f;

    // The name is pasted in unescaped, so it must not contain quotes or backslashes. The group
    // starts non-interactable, so a screen made from this has to be switched on by code.
    static std::string ScreenTemplate(const std::string& name) {
        return R"({"name": ")" + name + R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
                   "components": [{"type": "CanvasGroup", "interactable": false}, {"type": "TestScreenController"}]})";
    }
};

TEST_F(SceneLoadTest, ASceneLoadRunsBehindTheCoverAndAnnouncesOnceTheCoverHasLeft) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    game::AssetsController* loader = Loader();
    game::LoadingAnimationManager* manager = Manager();

    struct Load {
        SceneNames scene;
        const char* name;
    };
    // Log lines from booting may already be counted, so the loop compares against this baseline
    // instead of zero.
    size_t levelLoaded = Log::Count("LEVEL LOADED");
    // The second pass starts from the scene the first one loaded, so the way back is covered too.
    for (const Load load : {Load{SceneNames::Upgrade, "Upgrade"}, Load{SceneNames::TitleScreen, "TitleScreen"}}) {
        SCOPED_TRACE(load.name);
        probe->entries.clear();
        // Probe times and loadedAt below share this origin. It has to be unscaled time, because
        // the time scale is set to zero before the request.
        probe->origin = engine::Time::unscaledTime();
        // The load destroys both objects. A Ref tests false once its object is gone, where a raw
        // pointer would dangle.
        const engine::Ref<GameObject> oldScreen = Current()->gameObject();
        const engine::Ref<GameObject> oldCanvas = Gc()->GetCanvas()->gameObject();
        // A paused game: the cover still moves, and the load ends at normal speed.
        engine::Time::SetTimeScale(0.0f);
        Current()->LoadNewScene(load.scene, true);

        // No frame has run since the request, so the flag, the locked canvas and the disabled
        // screen must all be set inside the call itself.
        EXPECT_TRUE(game::AssetsController::isLoading);
        EXPECT_FALSE(GroupInteractable(oldCanvas.Get()));
        EXPECT_FALSE(ViewIsEnabled(oldScreen->GetComponent<game::GenericInterfaceController>()));
        ASSERT_TRUE(Cover());
        EXPECT_EQ(Cover()->transform().parent(), &Obj("LoadingCanvas")->transform());
        ExpectNear(Cover()->transform().localPosition(), {0.0f, 1080.0f, 0.0f}, "cover start");

        ASSERT_TRUE(RunUntil([&] { return Log::Count("LEVEL LOADED") > levelLoaded; }, 1.0f));
        // Raising the baseline by one lets the later equality check catch a second announcement of
        // the same load.
        ++levelLoaded;
        EXPECT_EQ(SceneManager::Instance().activeSceneName(), load.name);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(oldScreen);
        const float loadedAt = engine::Time::unscaledTime() - probe->origin;

        ASSERT_TRUE(RunUntil([&] { return probe->Count("loaded") > 0; }, 2.0f));
        // Extra time for a late duplicate to show up before the counts are checked.
        Seconds(0.5f);
        // These stop the test on a wrong count, since the entries are dereferenced below.
        ASSERT_EQ(probe->Count("positive"), 1);
        ASSERT_EQ(probe->Count("negative"), 1);
        ASSERT_EQ(probe->Count("loaded"), 1);
        EXPECT_EQ(Log::Count("LEVEL LOADED"), levelLoaded);

        const auto& positive = *probe->First("positive");
        // The slide in takes 0.4 s; the small term below it absorbs float rounding.
        EXPECT_GE(positive.at, 0.4f - 1e-4f);
        EXPECT_LE(positive.at, 0.4f + 2 * kFrame);
        // The old scene must stay until the cover is in place, or the player would see the swap.
        EXPECT_LE(positive.at, loadedAt);
        ExpectNear(positive.coverPosition, {960.0f, 540.0f, 0.0f}, "cover arrived");

        // 0.1 s of waiting and 0.4 s of slide after the new scene is there.
        const auto& negative = *probe->First("negative");
        // With three frames of slack the window runs from 0.5 s to about 0.55 s after the load was
        // noticed.
        EXPECT_GE(negative.at - loadedAt, 0.5f - 1e-4f);
        EXPECT_LE(negative.at - loadedAt, 0.5f + 3 * kFrame);
        const auto& loaded = *probe->First("loaded");
        EXPECT_GE(loaded.at, negative.at);
        // Listeners still find the cover, although it has already slid out: its centre went from y
        // 540 to -540, a full 1080. It is removed after the announcement, as the check below
        // shows.
        EXPECT_TRUE(loaded.coverPresent);
        ExpectNear(loaded.coverPosition, {960.0f, -540.0f, 0.0f}, "cover left");
        // Expected on both passes, so the argument is not simply the name of the loaded scene.
        EXPECT_EQ(loaded.arg, "TitleScreen");

        EXPECT_FALSE(Cover());
        EXPECT_FALSE(game::AssetsController::isLoading);
        EXPECT_FALSE(engine::Device::Current().activityIndicator());
        EXPECT_TRUE(MainCanvasInteractable());
        EXPECT_NE(Gc()->GetCanvas()->gameObject(), oldCanvas.Get());
        ASSERT_TRUE(Current());
        EXPECT_TRUE(ViewIsEnabled(Current()));
        // Only the probe and the new screen are left listening; every step removed itself.
        EXPECT_EQ(loader->onPopupWasClosed.size(), 2u);
        // One here against two above: a screen takes the load-end announcement once, but goes on
        // listening for closed popups.
        EXPECT_EQ(loader->onInterfaceWasLoaded.size(), 1u);
        EXPECT_EQ(manager->onPositiveTransitionDone.size(), 1u);
        EXPECT_EQ(manager->onNegativeTransitionDone.size(), 1u);
    }
}

TEST_F(SceneLoadTest, TheGameSceneIsTheLevelAskedForWhenTheLoadWasRequested) {
    UseAssets({{"scenes/Level_2.json", SceneJson({CanvasJson("InGame", "TitleScreen")})}}, true);
    BootAndSettle();
    Gc()->saveController->currentLevel = 2;
    Current()->LoadNewScene(SceneNames::Game, true);
    // Changed after the request to prove that the level name was fixed by the call: it stays
    // Level_2 and does not become Level_3.
    Gc()->saveController->currentLevel = 3;
    EXPECT_EQ(Loader()->levelToLoad, "Level_2");
    EXPECT_TRUE(RunUntil([] { return SceneManager::Instance().activeSceneName() == "Level_2"; }, 1.0f));
    EXPECT_EQ(Log::Count("not found"), 0u);
}

TEST_F(SceneLoadTest, WithoutAutomaticContinuationTheCoverWaitsForContinueLevelTransition) {
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    Current()->LoadNewScene(SceneNames::Upgrade, false);
    ASSERT_TRUE(RunUntil([] { return SceneManager::Instance().activeSceneName() == "Upgrade"; }, 1.0f));
    // Twice the 0.5 s an automatic departure takes, so a cover that is still there is really
    // waiting.
    Seconds(1.0f);
    EXPECT_EQ(probe->Count("middle"), 1);
    EXPECT_EQ(probe->Count("negative"), 0);
    EXPECT_EQ(probe->Count("loaded"), 0);
    EXPECT_TRUE(Cover());
    EXPECT_FALSE(ViewIsEnabled(Current()));

    Loader()->ContinueLevelTransition();
    // Slightly longer than the 0.5 s of an automatic departure, so the cover has gone and the new
    // screen is on.
    Seconds(0.6f);
    EXPECT_EQ(probe->Count("negative"), 1);
    EXPECT_EQ(probe->Count("loaded"), 1);
    EXPECT_FALSE(Cover());
    EXPECT_TRUE(ViewIsEnabled(Current()));
}

TEST_F(SceneLoadTest, AScreenLoadReplacesTheScreenBehindTheCoverWithoutTouchingInput) {
    // The template's root name differs from the name looked up below, so the created screen must
    // be renamed after the requested interface.
    UseAssets({{"Screens/LevelSelect.json", ScreenTemplate("LevelSelectRoot")}}, true);
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    const engine::Ref<GameObject> old = Obj("TestScreen");
    Current()->LoadNewInterface(InterfacesName::LevelSelect, old.Get(), true);
    EXPECT_TRUE(Log::Contains("1 LoadNewInterfaceLevelSelect"));
    // Unlike a scene load, a screen load leaves the loading flag and the main canvas alone, and
    // the old screen stays enabled at first.
    EXPECT_FALSE(game::AssetsController::isLoading);
    EXPECT_TRUE(MainCanvasInteractable());
    EXPECT_TRUE(ViewIsEnabled(old->GetComponent<game::GenericInterfaceController>()));

    ASSERT_TRUE(RunUntil([&] { return probe->Count("loaded") > 0; }, 2.0f));
    EXPECT_FALSE(old);
    GameObject* screen = Obj("LevelSelect");
    ASSERT_TRUE(screen);
    EXPECT_EQ(Current(), screen->GetComponent<game::GenericInterfaceController>());
    EXPECT_TRUE(ViewIsEnabled(Current()));
    EXPECT_EQ(probe->First("loaded")->arg, "LevelSelect");
    EXPECT_TRUE(probe->First("loaded")->coverPresent);

    // Gathers both closing lines in log order; comparing the whole list checks their order and
    // that neither is written twice.
    std::vector<std::string> tail;
    for (const auto& line : Log::Captured())
        if (line.text == "5 LoadingInterfaceComplete" || line.text == std::string(65, '-')) tail.push_back(line.text);
    EXPECT_EQ(tail, (std::vector<std::string>{"5 LoadingInterfaceComplete", std::string(65, '-')}));
    Seconds(0.5f);
    EXPECT_EQ(probe->Count("loaded"), 1);
    EXPECT_FALSE(Cover());
}

TEST_F(SceneLoadTest, AScreenIntoANewSceneIsAnnouncedTwiceWhenTheCoverHasLeft) {
    UseAssets({{"Screens/LevelSelect.json", ScreenTemplate("LevelSelectRoot")}}, true);
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    Current()->LoadInterfaceInNewScene(SceneNames::Upgrade, InterfacesName::LevelSelect, true);
    EXPECT_FALSE(game::AssetsController::isLoading);
    EXPECT_TRUE(MainCanvasInteractable());

    ASSERT_TRUE(RunUntil([&] { return probe->Count("loaded") > 0; }, 2.0f));
    // Leaves time for the second announcement and for the cover to be removed.
    Seconds(0.5f);
    EXPECT_EQ(SceneManager::Instance().activeSceneName(), "Upgrade");
    ASSERT_TRUE(Obj("LevelSelect"));
    ASSERT_EQ(probe->Count("loaded"), 2);
    for (const auto& e : probe->entries) {
        if (e.what == "loaded") {
            EXPECT_EQ(e.arg, "LevelSelect");
        }
    }
    EXPECT_EQ(probe->Count("negative"), 1);
    // The completion line is written once even though listeners are told twice.
    EXPECT_EQ(Log::Count("5 LoadingInterfaceComplete"), 1u);
    EXPECT_FALSE(Cover());
}

TEST_F(SceneLoadTest, TriggersRaiseAndClearLoadingOnlyWithSubscribers) {
    BootAndSettle();
    game::AssetsController* loader = Loader();
    // The screen's popup-closed listener would count as one: take it away.
    engine::Engine::Get().DestroyImmediate(Obj("TestScreen"));
    ASSERT_TRUE(loader->onInterfaceWasLoaded.empty());
    ASSERT_TRUE(loader->onPopupWasClosed.empty());

    // Raised by hand: with no subscribers, neither trigger may clear it.
    game::AssetsController::isLoading = true;
    loader->TriggerInterfaceWasLoadedEvent(InterfacesName::Upgrade);
    loader->TriggerPopupWasClosedEvent(nullptr);
    EXPECT_TRUE(game::AssetsController::isLoading);

    // Taking the probe adds the subscriber that the triggers need, so it must not happen earlier
    // in this test.
    shelltest::LoaderProbe* probe = Probe();
    loader->TriggerInterfaceWasLoadedEvent(InterfacesName::Upgrade);
    EXPECT_FALSE(game::AssetsController::isLoading);
    game::AssetsController::isLoading = true;
    loader->TriggerPopupWasClosedEvent(nullptr);
    EXPECT_FALSE(game::AssetsController::isLoading);
    loader->TriggerMiddleTransitionReachedEvent();
    EXPECT_EQ(probe->Count("loaded"), 1);
    EXPECT_EQ(probe->Count("closed"), 1);
    EXPECT_EQ(probe->Count("middle"), 1);
    EXPECT_EQ(probe->First("loaded")->arg, "Upgrade");
}

}  // namespace
