/*
 * Drives the game's shell from tests through the same scene loads and pointer input that play
 * uses. A test may first write its own scene files with UseAssets, using the JSON helpers for
 * their text, then boots a scene, steps frames and reads the result. Reads start at the static
 * GameController::current and walk down to the loader, its loading animation and the cover.
 * LoaderProbe subscribes to the loader and cover events and keeps a timeline of them. Asset roots
 * must be set before the boot that needs them, and a probe can be made only once a booted scene
 * has a controller and a loader.
 */
#pragma once

#include "engine/platform/AssetFiles.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/screens/AssetsController.h"
#include "game/screens/GenericInterfaceController.h"
#include "game/screens/LoadingAnimationManager.h"
#include "game/shell/GameController.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Records what the loader and the cover announce, with the real time it happened and where
// the cover was at that moment.
class LoaderProbe : public engine::Component {
public:
    // One announcement. The word in `what` is "loaded", "closed", "middle", "positive" or
    // "negative"; `at` is in seconds since `origin`. `arg` holds the screen's enum name for
    // "loaded", the parent's name or "null" for "closed", and stays empty for the rest.
    struct Entry {
        std::string what;
        float at = 0.0f;
        bool coverPresent = false;
        glm::vec3 coverPosition{0.0f};
        std::string arg;
    };

    void Watch(game::AssetsController& loader) {
        loader.onInterfaceWasLoaded.Add(this, &LoaderProbe::Loaded);
        loader.onPopupWasClosed.Add(this, &LoaderProbe::Closed);
        loader.onMiddleTransitionReached.Add(this, &LoaderProbe::Middle);
    }
    void WatchCover(game::LoadingAnimationManager& cover) {
        cover.onPositiveTransitionDone.Add(this, &LoaderProbe::Positive);
        cover.onNegativeTransitionDone.Add(this, &LoaderProbe::Negative);
    }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries)
            if (e.what == what) ++n;
        return n;
    }
    // The pointer goes into `entries`, so it dangles once a later event makes the vector grow.
    // Read it before stepping more frames, or call again. Null means the event has not been
    // recorded.
    const Entry* First(const std::string& what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

    std::vector<Entry> entries;
    // Unscaled time that counts as zero for the entries. Probe() sets it before subscribing, so
    // times are measured from the probe's creation and not from the boot.
    float origin = 0.0f;

private:
    // The cover is looked up afresh for each event, since it may come and go between them. If a
    // link on the way to it is missing, the entry is still recorded, with coverPresent false and a
    // zero position, so check coverPresent before trusting coverPosition.
    void Record(const std::string& what, std::string arg = {}) {
        Entry e{what, engine::Time::unscaledTime() - origin, false, glm::vec3(0.0f), std::move(arg)};
        if (game::GameController* gc = game::GameController::current.Get()) {
            if (auto* manager = gc->assetsController ? gc->assetsController->loadingAnimation.Get() : nullptr) {
                if (engine::GameObject* cover = manager->cover.Get()) {
                    e.coverPresent = true;
                    e.coverPosition = cover->transform().position();
                }
            }
        }
        entries.push_back(std::move(e));
    }
    void Loaded(game::InterfacesName screen) { Record("loaded", engine::EnumName(screen)); }
    // The hook runs first, so the time and cover position in the entry are those after whatever
    // the hook did.
    void Closed(engine::GameObject* parent) {
        if (onClosed) onClosed();
        Record("closed", parent ? parent->name : "null");
    }
    void Middle() { Record("middle"); }
    void Positive() { Record("positive"); }
    void Negative() { Record("negative"); }

public:
    // Runs when a popup-closed event arrives, before it is recorded.
    std::function<void()> onClosed;
};

// The game's systems (UI, tweens, silent audio) on a fresh engine, a 1920 x 1080 screen and
// helpers to boot scenes, click buttons and read the shell's state.
class ShellFixture : public testsupport::EngineFixture {
protected:
    // The base set-up comes first because the systems are added to the engine it prepares. The
    // asset roots are saved here, before a test can replace them through UseAssets. `isLoading` is
    // static, so a test that ended in the middle of a load would otherwise leave it true for the
    // next one.
    void SetUp() override {
        EngineFixture::SetUp();
        savedRoots_ = engine::AssetFiles::roots();
        engine::Screen::Set(1920, 1080);
        engine::Random::Seed(1);
        engine::Time::SetTimeScale(1.0f);
        game::AssetsController::isLoading = false;
        ui_ = std::make_unique<engine::UiSystem>();
        engine::Engine::Get().AddSystem(ui_.get());
        tweens_ = std::make_unique<engine::TweenSystem>();
        audio_ = std::make_unique<engine::AudioSystem>(engine::AudioSystem::Mode::Null);
        engine::Engine::Get().AddSystem(audio_.get());
    }
    // The base tear-down runs while the UI, tween and audio systems still exist. The engine was
    // given raw pointers to the UI and audio systems, so both are removed from it before the
    // owning pointers free them.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Engine::Get().RemoveSystem(audio_.get());
        engine::Engine::Get().RemoveSystem(ui_.get());
        audio_.reset();
        tweens_.reset();
        ui_.reset();
        engine::AssetFiles::SetRoots(savedRoots_);
        engine::Screen::Set(1920, 1080);
        engine::Time::SetTimeScale(1.0f);
    }

    // Builds a scene at once, as the app does with the first one. The default is a plain
    // first scene of the tests' own (a TestScreenController screen), not the real title screen.
    void Boot(const std::string& scene = "ShellTitle") {
        // A failed ASSERT leaves just this function. The calling test carries on, so a missing
        // scene can show up again as later failures.
        ASSERT_TRUE(engine::SceneManager::Instance().LoadSceneNow(scene)) << scene;
    }

    // Boots and lets the title-screen announcement pass.
    void BootAndSettle(const std::string& scene = "ShellTitle") {
        Boot(scene);
        Seconds(0.2f);
    }

    // Each accessor builds on the one before it and passes a null along, so Cover() can be called
    // before a boot or while no cover exists and simply gives null.
    static game::GameController* Gc() { return game::GameController::current.Get(); }
    static game::AssetsController* Loader() { return Gc() ? Gc()->assetsController.Get() : nullptr; }
    static game::LoadingAnimationManager* Manager() {
        return Loader() ? Loader()->loadingAnimation.Get() : nullptr;
    }
    static engine::GameObject* Cover() { return Manager() ? Manager()->cover.Get() : nullptr; }
    static game::GenericInterfaceController* Current() { return game::AssetsController::currentInterface.Get(); }

    static engine::GameObject* Obj(const std::string& name) { return engine::SceneManager::Instance().Find(name); }

    // Reads the field by name through reflection, so it needs no access to the member itself. The
    // screen's type must have registered "viewIsEnabled", because the lookup result is used
    // directly. A null screen counts as not enabled.
    static bool ViewIsEnabled(const engine::Component* screen) {
        return screen && screen->typeInfo()->FindField("viewIsEnabled")->get(*screen).boolean;
    }
    // False means no object, no CanvasGroup or a group that is off. A test that must tell these
    // apart has to check the object first.
    static bool GroupInteractable(const engine::GameObject* obj) {
        const auto* group = obj ? obj->GetComponent<engine::CanvasGroup>() : nullptr;
        return group && group->interactable;
    }
    static bool MainCanvasInteractable() {
        return Gc() && Gc()->GetCanvas() && GroupInteractable(Gc()->GetCanvas()->gameObject());
    }

    // A probe on the persistent root, so it outlives scene loads.
    LoaderProbe* Probe() {
        // Needs a booted scene, as the controller and loader are dereferenced directly. Each call
        // adds another probe. Cover events are watched only if the loading animation manager
        // exists at this moment.
        auto* probe = Gc()->gameObject()->AddComponent<LoaderProbe>();
        probe->origin = engine::Time::unscaledTime();
        probe->Watch(*Loader());
        if (Manager()) probe->WatchCover(*Manager());
        return probe;
    }

    // A tap on the element's centre through the pointer path (lands, lifts the next frame).
    void Click(const std::string& name) {
        engine::GameObject* g = Obj(name);
        ASSERT_TRUE(g) << "no active " << name;
        // The element must have a RectTransform; the reference cast throws std::bad_cast for a
        // plain Transform.
        const auto& rt = dynamic_cast<const engine::RectTransform&>(g->transform());
        const glm::vec2 at = rt.WorldRect().center();
        engine::Input::InjectPointerDown(1, at);
        // The frame between down and up lets the press be handled on its own, so the button spends
        // a frame held before the release.
        Frames(1);
        engine::Input::InjectPointerUp(1);
        Frames(1);
    }

    // Steps frames until `done` holds or `seconds` pass; true when it held.
    template <class Pred>
    bool RunUntil(Pred done, float seconds) {
        // Counts 60 frames to the second plus one, so 0.5 seconds gives at most 31 frames. The
        // condition is tested before each step and once more after the last, so one that already
        // holds costs no frames.
        const int frames = static_cast<int>(seconds * 60.0f) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // How many sources play the named clip now.
    static int Playing(const std::string& clip) {
        int n = 0;
        // Counts sources and not objects: two sources on one object playing the clip add two. A
        // source without a clip is skipped before its name is read.
        engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
            for (auto* s : g.GetComponents<engine::AudioSource>())
                if (s->isPlaying() && s->clip() && s->clip()->name() == clip) ++n;
        });
        return n;
    }
    static void ExpectNear(const glm::vec3& found, const glm::vec3& want, const std::string& what = {}) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(found[i], want[i], 1e-2f) << what << " axis " << i;
    }
    static int RootsNamed(const std::string& name) {
        int n = 0;
        // Objects already marked for destruction can still be among the roots, so they are left
        // out of the count.
        for (auto* r : engine::SceneManager::Instance().roots())
            if (r->name == name && !r->isBeingDestroyed()) ++n;
        return n;
    }

    // Asset files of a made-up game in a folder of its own, looked up before (or instead of)
    // the usual roots: the tests' own assets and the game's.
    void UseAssets(const std::map<std::string, std::string>& files, bool withGameAssets) {
        const auto root = dataDir / "assets";
        // Clears what an earlier call wrote, so the folder holds exactly the files given now. A
        // folder that does not exist yet is no error.
        std::filesystem::remove_all(root);
        for (const auto& [path, text] : files) {
            const auto file = root / path;
            std::filesystem::create_directories(file.parent_path());
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the roots are switched.
            std::ofstream(file) << text;
        }
        std::vector<std::filesystem::path> roots{root};
        if (withGameAssets) roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
        engine::AssetFiles::SetRoots(roots);
    }

    // Pieces of such scenes.
    static std::string RootJson() {
        return R"({"name": "GameController", "components": [{"type": "GameController"}],
                   "children": [{"name": "SoundHolder"}]})";
    }
    static std::string LoadingCanvasJson() {
        return R"({"name": "LoadingCanvas", "rect": {},
                   "components": [{"type": "PersistentObject"}, {"type": "Canvas", "sortingOrder": 10}]})";
    }
    // An empty screenName gives a bare canvas, and nextScene is then ignored. Otherwise the canvas
    // gets one child stretched over all of it by anchors 0 to 1 with zero offsets, whose
    // CanvasGroup starts non-interactable. Both names are pasted in unescaped, so they must not
    // contain quotes or backslashes.
    static std::string CanvasJson(const std::string& screenName, const std::string& nextScene) {
        std::string screen;
        if (!screenName.empty())
            screen = R"(, "children": [{"name": ")" + screenName +
                     R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]},
                        "components": [{"type": "CanvasGroup", "interactable": false},
                                       {"type": "TestScreenController", "nextScene": ")" +
                     nextScene + R"("}]}])";
        return R"({"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}])" +
               screen + "}";
    }
    static std::string SceneJson(const std::vector<std::string>& objects) {
        std::string s = R"({"objects": [)";
        // The comma goes before each object but the first: objects a and b give {"objects":
        // [a,b]}, and an empty list gives {"objects": []}.
        for (size_t i = 0; i < objects.size(); ++i) s += (i ? "," : "") + objects[i];
        return s + "]}";
    }

private:
    std::vector<std::filesystem::path> savedRoots_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::TweenSystem> tweens_;
    std::unique_ptr<engine::AudioSystem> audio_;
};

}  // namespace shelltest
