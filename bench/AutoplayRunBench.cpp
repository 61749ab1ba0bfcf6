#include "bench/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/gameplay/PlayerController.h"
#include "game/shell/GameOptions.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <vector>

// Stage 1 from boot to x = 4,000 with the autopilot and no deaths, headless and in fixed frames,
// as `jetstride --headless --level 1 --autoplay --no-death` runs it.

namespace {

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

// The game booted as `--level 1 --autoplay --no-death` boots it.
struct Run : benchsupport::HeadlessGame {
    Run() : HeadlessGame("autoplay-bench") {
        auto& options = game::GameOptions::Current();
        options.level = 1;
        options.autoplay = true;
        options.noDeath = true;
        // A reset drops every scene-loaded listener: install the launcher and the autopilot anew.
        game::LevelLauncher::Install();
        game::Autopilot::Install();
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
    }
    ~Run() { game::GameOptions::Current() = {}; }
};

void BM_Stage1AutoplayTo4000(benchmark::State& state) {
    double gameSeconds = 0.0, cpuSeconds = 0.0, medianMs = 0.0, maxMs = 0.0, reached = 0.0;
    for (auto _ : state) {
        Run run;
        std::vector<double> topSpeedMs;
        const double start = ThreadCpuSeconds();
        int frames = 0;
        float x = 0.0f;
        engine::Ref<game::PlayerController> hero;
        for (; frames < kMaxFrames && x < kGoal; ++frames) {
            const double before = ThreadCpuSeconds();
            Run::Frames(1);
            const double spent = ThreadCpuSeconds() - before;
            if (!hero) {
                const engine::GameObject* player = engine::GameObject::Find("Player");
                hero = player ? player->GetComponent<game::PlayerController>() : nullptr;
                if (!hero) continue;
            }
            x = hero->transform()->position().x;
            if (hero->stopChangeSpeed) topSpeedMs.push_back(spent * 1e3);
        }
        cpuSeconds = ThreadCpuSeconds() - start;
        gameSeconds = frames * static_cast<double>(Run::kFrame);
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
