#include "bench/WindowedGame.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

// CPU time to build and submit one frame, in a real GL context (Xvfb, or SDL's offscreen
// driver): the engine demo (desktop OpenGL 3.3 core, and OpenGL ES 3.0), the shop and stage 1
// as the game shows them. Draw calls are the
// renderer's own count, UI included once (as `render stats` logs them).

namespace {

void DrawScene(benchmark::State& state, const std::string& scene, int settleFrames, bool gles = false) {
    benchsupport::WindowedGame g("render-bench", gles);
    if (!g.ok()) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    auto& scenes = engine::SceneManager::Instance();
    // The game boots into the title screen; its root controller carries over to the scene.
    if (scene != "EngineDemo") scenes.LoadSceneNow("TitleScreen");
    if (!scenes.LoadSceneNow(scene)) {
        state.SkipWithError(("no scene " + scene).c_str());
        return;
    }
    for (int i = 0; i < settleFrames; ++i) g.Frame();
    for (auto _ : state) {
        g.render.Render();
        state.PauseTiming();
        g.window->Present();
        state.ResumeTiming();
    }
    const auto& s = engine::Renderer::stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["uiDrawCalls"] = s.uiDrawCalls;
    state.counters["meshBatches"] = s.meshBatches;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    // The frames above lay the UI out only when it changed; say how often the scene's own frames
    // (its tweens, counters, animations) make it do so.
    engine::UiSystem* ui = engine::UiSystem::Current();
    const uint64_t before = ui ? ui->layoutCount() : 0;
    constexpr int kGameFrames = 60;
    for (int i = 0; i < kGameFrames; ++i) g.Frame();
    state.counters["uiLayoutsPerGameFrame"] =
        ui ? static_cast<double>(ui->layoutCount() - before) / kGameFrames : 0.0;
}

void BM_DrawDemoFrame(benchmark::State& state, bool gles) { DrawScene(state, "EngineDemo", 30, gles); }
BENCHMARK_CAPTURE(BM_DrawDemoFrame, gl, false)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_DrawDemoFrame, gles, true)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_DrawShopFrame(benchmark::State& state) { DrawScene(state, "Upgrade", 60); }
BENCHMARK(BM_DrawShopFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Two seconds in: the spawners have laid the pieces ahead.
void BM_DrawStage1Frame(benchmark::State& state) { DrawScene(state, "Level_1", 120); }
BENCHMARK(BM_DrawStage1Frame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
