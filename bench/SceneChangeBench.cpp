#include "bench/HeadlessGame.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"

#include <benchmark/benchmark.h>

// A whole scene change (title screen to shop and back) through the screen loader, headless,
// beside as many idle frames of the title screen: the difference is what a change costs on
// top of its slides.

namespace {

struct Game : benchsupport::HeadlessGame {
    Game() : HeadlessGame("scene-bench") {
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
        Frames(30);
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
