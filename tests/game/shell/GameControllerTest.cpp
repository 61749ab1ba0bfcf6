/*
 * Tests the shell's root object: how it starts, how it stays the only one, and how it keeps its
 * controllers and canvases while scenes change. Most tests boot a real scene and let it settle;
 * those about deleted data or missing canvases build a bare root by hand. The static members of
 * GameController hold the one living root's state, so the tests compare them before and after a
 * scene load or a copy. Time moves only by the frames a test runs, which makes the delays exact.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "game/audio/SoundController.h"
#include "game/shell/SaveController.h"
#include "game/ui/ButtonsController.h"
#include "game/ui/TweenController.h"
#include "game/shell/ShellFixture.h"

#include <functional>

using engine::GameObject;
using engine::Log;
using engine::SceneManager;
using game::GameController;

namespace {

class GameControllerTest : public shelltest::ShellFixture {
protected:
    // A root made by hand, woken only once `deleteData` is set, in a scene without canvases.
    GameController* MakeRoot(bool deleteData) {
        GameObject* root = SceneManager::Instance().CreateObject("GameController");
        // An active object would wake the controller inside AddComponent, before deleteData could
        // be set. Held inactive, it wakes in the SetActive(true) below, and its controllers are
        // there when that call returns.
        root->SetActive(false);
        SceneManager::Instance().CreateObject("SoundHolder", &root->transform());
        auto* gc = root->AddComponent<GameController>();
        gc->deleteData = deleteData;
        root->SetActive(true);
        return gc;
    }
};

// Counts start-up steps of the components that carry it.
class StartCounter : public engine::Component {
public:
    static inline int starts = 0;
    void Start() override { ++starts; }
};

TEST_F(GameControllerTest, ColdStartSetsUpTheShellAndAnnouncesTheTitleScreenAfterATenthOfASecond) {
    // Any value other than the expected -1 would do here; it shows that the start-up itself sets
    // the timeout.
    engine::Device::Current().SetSleepTimeout(-2);
    Boot();
    GameController* gc = Gc();
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->gameObject()->name, "GameController");
    EXPECT_TRUE(SceneManager::Instance().IsPersistent(gc->gameObject()));
    EXPECT_EQ(engine::Device::Current().sleepTimeout(), -1);

    std::vector<std::string> types;
    for (const auto& c : gc->gameObject()->components()) types.push_back(c->typeName());
    // The order counts as well as the content: the root creates its controllers in this sequence,
    // so adding or moving one has to be matched here.
    EXPECT_EQ(types, (std::vector<std::string>{"Transform", "GameController", "SaveController", "ButtonsController",
                                                "TweenController", "AssetsController", "SoundController",
                                                "BackKeyHandler"}));
    EXPECT_TRUE(gc->saveController && gc->buttonsController && gc->tweenController && gc->assetsController &&
                gc->soundController);
    EXPECT_FLOAT_EQ(gc->soundController->fxVolume, 0.8f);
    EXPECT_FLOAT_EQ(gc->soundController->musicVolume, 0.2f);
    ASSERT_TRUE(GameController::soundHolder);
    EXPECT_EQ(GameController::soundHolder->name, "SoundHolder");
    EXPECT_EQ(GameController::soundHolder->transform().parent(), gc->transform());
    EXPECT_EQ(gc->canvas->gameObject()->name, "Canvas");
    EXPECT_EQ(gc->loadingCanvas->gameObject()->name, "LoadingCanvas");
    EXPECT_TRUE(GameController::mainSoundOnScene);
    EXPECT_EQ(Log::Count("canvas is null"), 0u);

    shelltest::LoaderProbe* probe = Probe();
    auto* screen = Obj("TestScreen")->GetComponent<game::GenericInterfaceController>();
    // Frames last a sixtieth of a second, so five stay below the tenth of a second and seven go
    // past it.
    Frames(5);  // 0.083 s
    EXPECT_EQ(probe->Count("loaded"), 0);
    EXPECT_FALSE(ViewIsEnabled(screen));
    // The screen subscribed in its start-up step and still hears the announcement.
    Frames(2);  // 0.117 s
    ASSERT_EQ(probe->Count("loaded"), 1);
    EXPECT_EQ(probe->entries[0].arg, "TitleScreen");
    // The small allowance covers the rounding of frame times added up as floats.
    EXPECT_GE(probe->entries[0].at, 0.1f - 1e-4f);
    EXPECT_TRUE(ViewIsEnabled(screen));
    EXPECT_EQ(Playing("MainSound"), 1);
}

// The scene loaded again brings a root, a sound holder and a loading canvas of its own. All of
// them must go, leaving one of each, and the music must still play exactly once.
TEST_F(GameControllerTest, ASecondRootInALaterSceneIsGoneWithoutSecondMusicOrAnnouncement) {
    BootAndSettle();
    const engine::Ref<GameController> first = GameController::current;
    const engine::Ref<GameObject> holder = GameController::soundHolder;
    shelltest::LoaderProbe* probe = Probe();

    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("TitleScreen"));
    Seconds(1.0f);
    EXPECT_TRUE(GameController::current == first);
    EXPECT_TRUE(GameController::soundHolder == holder);
    EXPECT_EQ(RootsNamed("GameController"), 1);
    EXPECT_EQ(RootsNamed("LoadingCanvas"), 1);
    EXPECT_EQ(Playing("MainSound"), 1);
    EXPECT_EQ(probe->Count("loaded"), 0);
    // The new scene's screen never got the announcement, so its buttons stay off.
    EXPECT_FALSE(ViewIsEnabled(Current()));
}

// The copy is put together while inactive, so nothing in it runs before the SetActive(true). That
// call must remove the whole object, including components that know nothing of GameController.
TEST_F(GameControllerTest, ACopyIsGoneBeforeAnyOfItsComponentsStarts) {
    BootAndSettle();
    StartCounter::starts = 0;
    GameObject* copy = SceneManager::Instance().CreateObject("GameController");
    copy->SetActive(false);
    SceneManager::Instance().CreateObject("SoundHolder", &copy->transform());
    copy->AddComponent<GameController>();
    copy->AddComponent<StartCounter>();
    const engine::Ref<GameObject> ref(copy);
    copy->SetActive(true);
    // Checked before any frame, as the removal has to be immediate. The plain pointer is no longer
    // usable from here on, which is why a Ref was taken.
    EXPECT_FALSE(ref);
    Frames(3);
    EXPECT_EQ(StartCounter::starts, 0);
    EXPECT_EQ(RootsNamed("GameController"), 1);
    EXPECT_EQ(GameController::soundHolder->transform().parent(), Gc()->transform());
}

// Without the flag the stored 500 and level 3 are loaded; with it the record keeps its defaults, 0
// and 1. The wipe takes the tutorial flag too, and ten frames later no key has been written back.
TEST_F(GameControllerTest, DeleteDataWipesTheStoreInsteadOfLoading) {
    struct Case {
        bool deleteData;
        int32_t money, level;
        bool keysKept;
    };
    for (const Case c : {Case{false, 500, 3, true}, Case{true, 0, 1, false}}) {
        SCOPED_TRACE(c.deleteData);
        // Clears away the root of the case before; otherwise the next one would count as a copy
        // and be removed.
        engine::Engine::Reset();
        store->SetInt("money", 500);
        store->SetInt("currentLevel", 3);
        store->SetInt("tutorial", 1);
        GameController* gc = MakeRoot(c.deleteData);
        ASSERT_TRUE(gc->saveController);
        EXPECT_EQ(gc->saveController->money, c.money);
        EXPECT_EQ(gc->saveController->currentLevel, c.level);
        Frames(10);
        EXPECT_EQ(store->HasKey("money"), c.keysKept);
        EXPECT_EQ(store->HasKey("tutorial"), c.keysKept);
    }
}

// Both canvases are missing and both report with the same text, hence two equal lines. The lack
// isn't fatal: the loading animation and the music still start.
TEST_F(GameControllerTest, AFirstSceneWithoutCanvasesLogsAndRuns) {
    GameController* gc = MakeRoot(false);
    EXPECT_EQ(Log::Count("GameController (GameController)canvas is null"), 2u);
    EXPECT_FALSE(gc->canvas);
    EXPECT_FALSE(gc->loadingCanvas);
    Seconds(0.5f);
    EXPECT_TRUE(gc->assetsController->loadingAnimation);
    EXPECT_EQ(Playing("MainSound"), 1);
}

TEST_F(GameControllerTest, SettersGivenNothingLogTheControllerAndKeepTheCanvas) {
    BootAndSettle();
    GameController* gc = Gc();
    const engine::Ref<engine::Canvas> main = gc->canvas;
    const engine::Ref<engine::Canvas> loading = gc->loadingCanvas;
    Log::ClearCapture();
    // SetCanvas takes a Transform or a GameObject, so a bare nullptr would be ambiguous; the casts
    // pick each overload in turn.
    gc->SetCanvas(static_cast<engine::Transform*>(nullptr));
    gc->SetCanvas(static_cast<GameObject*>(nullptr));
    gc->SetLoadingCanvas(nullptr);
    ASSERT_EQ(Log::Captured().size(), 3u);
    for (const auto& line : Log::Captured()) EXPECT_EQ(line.text, "GameController (GameController)canvas is null");
    EXPECT_TRUE(gc->canvas == main);
    EXPECT_TRUE(gc->loadingCanvas == loading);
}

// Each getter is called three times: for the controller made at start-up, for a replacement after
// that one is destroyed, and once more to see that the replacement is kept and not made anew.
TEST_F(GameControllerTest, AGetterRecreatesAMissingControllerOnTheRoot) {
    BootAndSettle();
    GameController* gc = Gc();
    struct Case {
        const char* name;
        std::function<engine::Component*()> get;
    };
    const Case cases[] = {
        {"save", [gc] { return gc->GetSaveController(); }},
        {"buttons", [gc] { return gc->GetButtonsController(); }},
        {"tween", [gc] { return gc->GetTweenController(); }},
        {"assets", [gc] { return gc->GetAssetsController(); }},
        {"sound", [gc] { return gc->GetSoundController(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Component* old = c.get();
        ASSERT_TRUE(old);
        // Copied while the component still lives. Handles are compared and not addresses, since
        // the replacement could be given the same memory.
        const engine::Handle oldHandle = old->handle();
        engine::Engine::Get().DestroyImmediate(old);
        engine::Component* fresh = c.get();
        ASSERT_TRUE(fresh);
        EXPECT_FALSE(fresh->handle() == oldHandle);
        EXPECT_EQ(fresh->gameObject(), gc->gameObject());
        EXPECT_EQ(c.get(), fresh);
    }
    // The replacement sound controller must get the same volumes as the one made at start-up.
    EXPECT_FLOAT_EQ(gc->soundController->fxVolume, 0.8f);
    EXPECT_FLOAT_EQ(gc->soundController->musicVolume, 0.2f);
}

// While the held controller lives, the setter ignores the new one and doesn't give it the volumes
// either, so its fxVolume stays 0.
TEST_F(GameControllerTest, ALiveSoundControllerIsNeverReplaced) {
    BootAndSettle();
    GameController* gc = Gc();
    game::SoundController* held = gc->soundController.Get();
    auto* other = gc->gameObject()->AddComponent<game::SoundController>();
    gc->SetSoundController(other);
    EXPECT_EQ(gc->GetSoundController(), held);
    EXPECT_FLOAT_EQ(other->fxVolume, 0.0f);
}

// A change of focus takes effect in the next frame, not in Report itself. That frame writes the
// progress held in memory to the store and holds the mixer; the frame after the return lets the
// mixer go.
TEST_F(GameControllerTest, AwayFromThePlayerTheProgressIsSavedAndNothingSoundsUntilTheReturn) {
    BootAndSettle();
    game::SaveController* save = Gc()->saveController.Get();
    save->money = 777;
    save->currentLevel = 3;
    // Makes sure the 777 found later was written by the loss of focus and was not in the store
    // already.
    ASSERT_NE(store->GetInt("money"), 777);
    engine::AppFocus::Report(false);
    EXPECT_FALSE(engine::AudioMixer::Shared().held()) << "before the frame";
    Frames(1);
    EXPECT_EQ(store->GetInt("money"), 777);
    EXPECT_EQ(store->GetInt("currentLevel"), 3);
    EXPECT_TRUE(engine::AudioMixer::Shared().held());
    engine::AppFocus::Report(true);
    Frames(1);
    EXPECT_FALSE(engine::AudioMixer::Shared().held());

    // A sound controller made while away holds the sound too; one that goes lets it go.
    engine::AppFocus::Report(false);
    Frames(1);
    // The hold belongs to the sound controller: destroying it releases the mixer even while away,
    // and the one made by the getter takes the hold again at once.
    engine::Engine::Get().DestroyImmediate(Gc()->soundController.Get());
    EXPECT_FALSE(engine::AudioMixer::Shared().held());
    Gc()->GetSoundController();
    EXPECT_TRUE(engine::AudioMixer::Shared().held());
    engine::AppFocus::Report(true);
    Frames(1);
    EXPECT_FALSE(engine::AudioMixer::Shared().held());
}

// The old canvas dies with its scene and its Ref turns empty, so GetCanvas has to find the one of
// the new scene instead of handing out what it held.
TEST_F(GameControllerTest, AfterASceneLoadTheCanvasIsTheNewScenes) {
    BootAndSettle();
    const engine::Ref<engine::Canvas> old = Gc()->canvas;
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("ShellTitle"));
    EXPECT_FALSE(old);
    engine::Canvas* now = Gc()->GetCanvas();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->gameObject(), Obj("Canvas"));
    ASSERT_TRUE(Obj("TestScreen"));
    EXPECT_EQ(Obj("TestScreen")->transform().parent(), now->transform());
}

}  // namespace
