#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/gameplay/PlayerController.h"
#include "game/shell/GameOptions.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

// Stage 1 from boot to x = 4,000 with the autopilot and no deaths, headless and in fixed frames,
// as `jetstride --headless --level 1 --autoplay --no-death` runs it.

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGoal = 4000.0f;
// Frames allowed for the boot, the loads and the run (about 230 s of game are needed).
constexpr int kMaxFrames = 60 * 600;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct Run {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "jetstride-autoplay-bench";
    std::unique_ptr<engine::SettingsStore> store;
    engine::HeadlessPlatform platform;
    engine::UiSystem ui;
    engine::TweenSystem tweens;
    engine::PhysicsSystem physics;
    engine::AudioSystem audio{engine::AudioSystem::Mode::Null};

    Run() {
        static bool once = [] {
            engine::Log::Init({}, true);
            engine::RegisterEngineComponents();
            game::RegisterGameComponents();
            engine::SceneManager::SetAssetRoots({JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
            if (auto layers = engine::SceneManager::ResolveAsset("config/layers.json"); !layers.empty())
                engine::Layers::Load(layers);
            return true;
        }();
        (void)once;
        engine::Engine::Reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<engine::SettingsStore>(dir / "prefs.db");
        engine::SettingsStore::SetCurrent(store.get());
        engine::Platform::SetCurrent(&platform);
        engine::Random::Seed(1);
        engine::Time::Reset();
        auto& options = game::GameOptions::Current();
        options.level = 1;
        options.autoplay = true;
        options.noDeath = true;
        engine::Engine::Get().renderEnabled = false;
        engine::Engine::Get().AddSystem(&ui);
        engine::Engine::Get().AddSystem(&tweens);
        engine::Engine::Get().AddSystem(&physics);
        engine::Engine::Get().AddSystem(&audio);
        // A reset drops every scene-loaded listener: install the launcher and the autopilot anew.
        game::LevelLauncher::Install();
        game::Autopilot::Install();
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
    }
    ~Run() {
        engine::SceneManager::Instance().Clear();
        engine::Engine::Reset();
        engine::Engine::Get().RemoveSystem(&audio);
        engine::Engine::Get().RemoveSystem(&physics);
        engine::Engine::Get().RemoveSystem(&tweens);
        engine::Engine::Get().RemoveSystem(&ui);
        engine::Platform::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        store.reset();
        game::GameOptions::Current() = {};
        std::filesystem::remove_all(dir);
    }
    static void Frame() {
        engine::Input::BeginFrame();
        engine::Engine::Get().Step(kFrame);
    }
};

void BM_Stage1AutoplayTo4000(benchmark::State& state) {
    double gameSeconds = 0.0, cpuSeconds = 0.0, medianMs = 0.0, maxMs = 0.0, reached = 0.0;
    for (auto _ : state) {
        Run run;
        std::vector<double> topSpeedMs;
        const double start = ThreadCpuSeconds();
        int frames = 0;
        float x = 0.0f;
        for (; frames < kMaxFrames && x < kGoal; ++frames) {
            const double before = ThreadCpuSeconds();
            Run::Frame();
            const double spent = ThreadCpuSeconds() - before;
            const engine::GameObject* player = engine::GameObject::Find("Player");
            const auto* hero = player ? player->GetComponent<game::PlayerController>() : nullptr;
            if (!hero) continue;
            x = hero->transform()->position().x;
            if (hero->stopChangeSpeed) topSpeedMs.push_back(spent * 1e3);
        }
        cpuSeconds = ThreadCpuSeconds() - start;
        gameSeconds = frames * static_cast<double>(kFrame);
        reached = x;
        if (x < kGoal) {
            engine::Log::Error("autoplay bench: x = {} in scene {} after {} frames", x,
                               engine::SceneManager::Instance().activeSceneName(), frames);
            state.SkipWithError("the hero did not reach x = 4,000");
        }
        if (!topSpeedMs.empty()) {
            std::sort(topSpeedMs.begin(), topSpeedMs.end());
            medianMs = topSpeedMs[topSpeedMs.size() / 2];
            maxMs = topSpeedMs.back();
        }
    }
    state.counters["realtime_factor"] = cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0;
    state.counters["game_s"] = gameSeconds;
    state.counters["reached_x"] = reached;
    state.counters["top_frame_median_ms"] = medianMs;
    state.counters["top_frame_max_ms"] = maxMs;
    state.counters["peak_rss_mb"] = PeakRssMegabytes();
}
BENCHMARK(BM_Stage1AutoplayTo4000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
