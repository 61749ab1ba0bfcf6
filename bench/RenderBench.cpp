#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

// CPU time to build and submit one frame of the engine demo scene (3D and canvas), in a real
// GL context (desktop OpenGL 3.3 core, and OpenGL ES 3.0): under Xvfb, or SDL's offscreen
// driver when there is no display.

namespace {

void BM_DrawDemoFrame(benchmark::State& state, bool gles) {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::Init({}, true);
    engine::RegisterEngineComponents();
    engine::AssetFiles::SetRoots({JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
    std::string error;
    std::unique_ptr<engine::Platform> platform =
        engine::CreateSdlPlatform({"render bench", 1280, 720, false, gles}, error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Platform::SetCurrent(platform.get());
    {
        engine::Renderer renderer;
        if (!renderer.Init(error)) {
            state.SkipWithError(error.c_str());
        } else {
            engine::UiSystem ui;
            engine::Engine::Get().AddSystem(&ui);
            engine::SceneManager::Instance().LoadSceneNow("EngineDemo");
            for (int i = 0; i < 30; ++i) engine::Engine::Get().Step(1.0f / 60.0f);
            for (auto _ : state) {
                renderer.DrawFrame();
                state.PauseTiming();
                platform->Present();
                state.ResumeTiming();
            }
            const auto& s = engine::Renderer::stats();
            state.counters["drawCalls"] = s.drawCalls + s.uiDrawCalls;
            state.counters["meshBatches"] = s.meshBatches;
            state.counters["instances"] = s.instances;
            state.counters["triangles"] = s.triangles;
            engine::Engine::Reset();
            engine::Engine::Get().RemoveSystem(&ui);
        }
    }
    engine::Platform::SetCurrent(nullptr);
}
BENCHMARK_CAPTURE(BM_DrawDemoFrame, gl, false)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK_CAPTURE(BM_DrawDemoFrame, gles, true)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
