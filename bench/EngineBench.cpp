/*
 * Times two costs of the engine without the game: stepping a frame full of objects, and loading a
 * scene from JSON text. Both share one setup and use components that do next to nothing, so the
 * engine's own work dominates. Each clears the engine behind it, as the engine and scene manager
 * are shared by the whole process.
 */
#include "engine/app/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += 0.01f; }
};

class Stepper : public engine::Component {
public:
    float x = 0.0f;
    void FixedUpdate() override { x += 0.02f; }
};

void Setup() {
    // The static's initializer runs once per process, however often benchmarks call this. The
    // registered names are the "type" strings that SceneOf writes.
    static bool once = [] {
        engine::Log::Init({}, true);
        engine::RegisterEngineComponents();
        engine::TypeRegistry::Instance().Register<Spinner>("Spinner");
        engine::TypeRegistry::Instance().Register<Stepper>("Stepper");
        return true;
    }();
    (void)once;
}

// One frame of 1,000 active objects, each with an Update and a FixedUpdate component
// (a frame of 0.02 s holds exactly one fixed step).
void BM_FrameOf1000Objects(benchmark::State& state) {
    Setup();
    engine::Engine::Reset();
    for (int i = 0; i < 1000; ++i) {
        auto* g = engine::SceneManager::Instance().CreateObject("o" + std::to_string(i));
        g->AddComponent<Spinner>();
        g->AddComponent<Stepper>();
    }
    // One step outside the timing, so that work done only in the objects' first frame is not
    // counted.
    engine::Engine::Get().Step(0.02f);
    for (auto _ : state) engine::Engine::Get().Step(0.02f);
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

// Object i stands at x = i and has one bare child, so n = 500 makes 1,000 objects in all.
std::string SceneOf(int n) {
    std::string s = "{\"objects\": [";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += "{\"name\": \"o" + std::to_string(i) + "\", \"transform\": {\"position\": [" + std::to_string(i) +
             ", 1, 0], \"rotation\": [0, 90, 0]}, \"components\": [{\"type\": \"Spinner\"}, {\"type\": \"Stepper\"}]," +
             "\"children\": [{\"name\": \"c\"}]}";
    }
    return s + "]}";
}

// Parse, build, resolve and awaken a scene file of 500 objects (each with a child).
void BM_LoadSceneOf500Objects(benchmark::State& state) {
    Setup();
    const std::string text = SceneOf(500);
    for (auto _ : state) {
        engine::SceneManager::Instance().BuildFromJson(text, "bench", nullptr);
        state.PauseTiming();
        // Clearing is left out of the timing, and the next pass again builds into an empty engine.
        engine::Engine::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneOf500Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
