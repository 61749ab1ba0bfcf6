#include "bench/HeadlessGame.h"
#include "bench/WindowedGame.h"
#include "engine/scene/SceneManager.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>

// Scene changes through the screen loader, as the menus make them: title screen to shop, shop to
// level select, level select to stage 1 and the stage back to the shop. A round trip headless
// beside as many idle title frames (the difference is what a change costs on top of its
// slides), and the worst frame of every change, headless and in a window (a fresh game each
// repetition, so every change is a first visit); in a window also the worst of the title's
// frames before the first change, after its first. Frame times are wall time.

namespace {

double WallMs(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int loaded = 0;
void Loaded(game::InterfacesName) { ++loaded; }

struct Change {
    game::SceneNames scene;
    const char* name;
    const char* counter;
};
constexpr std::array<Change, 4> kFlow{{
    {game::SceneNames::Upgrade, "Upgrade", "title_to_shop_worst_ms"},
    {game::SceneNames::LevelSelect, "LevelSelect", "shop_to_select_worst_ms"},
    {game::SceneNames::Game, "Level_1", "select_to_stage_worst_ms"},
    {game::SceneNames::Upgrade, "Upgrade", "stage_to_shop_worst_ms"},
}};

// Frames until the loader announces the new screen (the cover has left): how many it took and
// the longest one.
struct ChangeResult {
    int frames = 0;
    double worstMs = 0.0;
};
ChangeResult ChangeTo(game::SceneNames scene, const std::function<double()>& frame) {
    game::AssetsController* loader = game::GameController::current->GetAssetsController();
    loader->onInterfaceWasLoaded.Add(&Loaded);
    const int before = loaded;
    ChangeResult r;
    r.worstMs = WallMs([&] { loader->LoadNewScene(scene, true); });
    do {
        r.worstMs = std::max(r.worstMs, frame());
        ++r.frames;
    } while (loaded == before && r.frames < 600);
    loader->onInterfaceWasLoaded.Remove(&Loaded);
    return r;
}

double HeadlessFrame() {
    return WallMs([] { benchsupport::HeadlessGame::Frames(1); });
}

struct Game : benchsupport::HeadlessGame {
    Game() : HeadlessGame("scene-bench") {
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
        Frames(30);
    }
};

int framesPerRoundTrip = 0;

void BM_SceneRoundTrip(benchmark::State& state) {
    Game g;
    for (auto _ : state) {
        framesPerRoundTrip = ChangeTo(game::SceneNames::Upgrade, HeadlessFrame).frames;
        if (engine::SceneManager::Instance().activeSceneName() != "Upgrade") state.SkipWithError("no change to the shop");
        framesPerRoundTrip += ChangeTo(game::SceneNames::TitleScreen, HeadlessFrame).frames;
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

// The menu flow once; each change's worst frame as a counter, the worst of all as `worst_ms`.
void RunFlow(benchmark::State& state, const std::function<double()>& frame) {
    double worst = 0.0;
    for (const Change& c : kFlow) {
        if (c.scene == game::SceneNames::Game) game::GameController::current->GetSaveController()->currentLevel = 1;
        const ChangeResult r = ChangeTo(c.scene, frame);
        if (engine::SceneManager::Instance().activeSceneName() != c.name) {
            state.SkipWithError((std::string("no change to ") + c.name).c_str());
            return;
        }
        state.counters[c.counter] = r.worstMs;
        worst = std::max(worst, r.worstMs);
    }
    state.counters["worst_ms"] = worst;
}

void BM_MenuFlowWorstFrameHeadless(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        RunFlow(state, HeadlessFrame);
    }
}
BENCHMARK(BM_MenuFlowWorstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_MenuFlowWorstFrameWindowed(benchmark::State& state) {
    for (auto _ : state) {
        benchsupport::WindowedGame g("scene-bench-window");
        if (!g.ok()) {
            state.SkipWithError(g.error.c_str());
            return;
        }
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
        // The title's frames after its first: the renderer's warm-up draws land here.
        g.Frame();
        double title = 0.0;
        for (int i = 1; i < 30; ++i) title = std::max(title, g.Frame());
        state.counters["title_frames_worst_ms"] = title;
        RunFlow(state, [&g] { return g.Frame(); });
    }
}
BENCHMARK(BM_MenuFlowWorstFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
