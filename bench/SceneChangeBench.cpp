#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

// A whole scene change (title screen to shop and back) through the screen loader, headless,
// beside as many idle frames of the title screen: the difference is what a change costs on
// top of its slides.

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Game {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "jetstride-scene-bench";
    std::unique_ptr<engine::SettingsStore> store;
    engine::UiSystem ui;
    engine::TweenSystem tweens;
    engine::AudioSystem audio{engine::AudioSystem::Mode::Null};

    Game() {
        static bool once = [] {
            engine::Log::Init({}, true);
            engine::RegisterEngineComponents();
            game::RegisterGameComponents();
            engine::SceneManager::SetAssetRoots({JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
            return true;
        }();
        (void)once;
        engine::Engine::Reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<engine::SettingsStore>(dir / "prefs.db");
        engine::SettingsStore::SetCurrent(store.get());
        engine::Screen::Set(1920, 1080);
        engine::Random::Seed(1);
        engine::Engine::Get().AddSystem(&ui);
        engine::Engine::Get().AddSystem(&audio);
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
        Frames(30);
    }
    ~Game() {
        engine::Engine::Reset();
        engine::Engine::Get().RemoveSystem(&audio);
        engine::Engine::Get().RemoveSystem(&ui);
        engine::SettingsStore::SetCurrent(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            engine::Engine::Get().Step(kFrame);
        }
    }
    static inline int loaded = 0;
    static void Loaded(game::InterfacesName) { ++loaded; }
    // Frames until the loader announces the new screen (the cover has left); how many it took.
    static int ChangeTo(game::SceneNames scene) {
        game::AssetsController* loader = game::GameController::current->GetAssetsController();
        loader->onInterfaceWasLoaded.Add(&Game::Loaded);
        const int before = loaded;
        loader->LoadNewScene(scene, true);
        int frames = 0;
        do {
            Frames(1);
            ++frames;
        } while (loaded == before && frames < 600);
        loader->onInterfaceWasLoaded.Remove(&Game::Loaded);
        return frames;
    }
};

int framesPerRoundTrip = 0;

void BM_SceneRoundTrip(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        framesPerRoundTrip = Game::ChangeTo(game::SceneNames::Upgrade);
        if (engine::SceneManager::Instance().activeSceneName() != "Upgrade") state.SkipWithError("no change to the shop");
        framesPerRoundTrip += Game::ChangeTo(game::SceneNames::TitleScreen);
        if (engine::SceneManager::Instance().activeSceneName() != "TitleScreen") state.SkipWithError("no change back");
    }
    state.counters["frames"] = framesPerRoundTrip;
}
BENCHMARK(BM_SceneRoundTrip)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_IdleFramesOfARoundTrip(benchmark::State& state) {
    Game g;
    const int frames = framesPerRoundTrip > 0 ? framesPerRoundTrip : 110;
    for (auto _ : state) Game::Frames(frames);
    state.counters["frames"] = frames;
}
BENCHMARK(BM_IdleFramesOfARoundTrip)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
