#include "bench/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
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
// as `jetstride --headless --level 1 --autoplay --no-death` runs it. Only the frames in which the
// hero runs on the track count: from his first step in the stage, above the fall zone, and not the
// frames in which a deadly contact put him back on the track ahead.

namespace {

constexpr float kGoal = 4000.0f;
// Frames allowed for the boot, the loads and the run (about 230 s of game are needed).
constexpr int kMaxFrames = 60 * 600;
// Put-backs allowed before the run no longer stands for a player's run.
constexpr int64_t kMaxPutBacks = 20;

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
        // Every repetition as a fresh process.
        ForgetReadAssets();
        LaunchLevelOnAutopilot(1);
    }
};

// The top of the stage's fall zone: below it the hero has left the track.
float FallZoneTop(engine::Ref<engine::GameObject>& found) {
    if (!found) found = engine::SceneManager::Instance().FindAny("FallZone");
    const engine::GameObject* zone = found.Get();
    const auto* box = zone ? zone->GetComponent<engine::BoxCollider>() : nullptr;
    if (!box) return -3.0f;
    const glm::vec3 scale = zone->transform().lossyScale();
    return zone->transform().position().y + box->center().y * scale.y + box->Shape(scale).halfExtents.y;
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void BM_Stage1AutoplayTo4000(benchmark::State& state) {
    double onTrackSeconds = 0.0, onTrackCpu = 0.0, p50 = 0.0, p99 = 0.0, maxMs = 0.0, reached = 0.0;
    double over03 = 0.0, offTrack = 0.0, putBacks = 0.0;
    double plannedSteps = 0.0, mostPlanned = 0.0;
    for (auto _ : state) {
        game::PlayerController::putBackCount = 0;
        Run run;
        std::vector<double> frameMs;
        int frames = 0, off = 0;
        float x = 0.0f;
        double cpu = 0.0;
        engine::Ref<game::PlayerController> hero;
        engine::Ref<engine::GameObject> fallZone;
        for (; frames < kMaxFrames && x < kGoal; ++frames) {
            const int64_t putBacksBefore = game::PlayerController::putBackCount;
            const double before = ThreadCpuSeconds();
            Run::Frames(1);
            const double spent = ThreadCpuSeconds() - before;
            if (!hero) {
                // Found in the frame that loaded the stage: no step of the run was in it.
                const engine::GameObject* player = engine::GameObject::Find("Player");
                hero = player ? player->GetComponent<game::PlayerController>() : nullptr;
                if (hero) ++off;
                continue;
            }
            const glm::vec3 p = hero->transform()->position();
            x = p.x;
            const bool running = hero->playerRigidbody && !hero->playerRigidbody->isKinematic() &&
                                 engine::Time::timeScale() > 0.0f;
            const bool onTrack = running && p.y > FallZoneTop(fallZone) && game::PlayerController::putBackCount == putBacksBefore;
            if (!onTrack) {
                ++off;
                continue;
            }
            frameMs.push_back(spent * 1e3);
            cpu += spent;
        }
        reached = x;
        // How much the autopilot plays forward: all told, and the most in one step's decision.
        if (const auto* autopilot = hero ? hero->gameObject()->GetComponent<game::Autopilot>() : nullptr) {
            plannedSteps = static_cast<double>(autopilot->stepsPlayed());
            mostPlanned = static_cast<double>(autopilot->mostStepsInOneDecision());
        }
        putBacks = static_cast<double>(game::PlayerController::putBackCount);
        offTrack = off;
        if (x < kGoal) {
            engine::Log::Error("autoplay bench: x = {} in scene {} after {} frames", x,
                               engine::SceneManager::Instance().activeSceneName(), frames);
            state.SkipWithError("the hero did not reach x = 4,000");
        } else if (game::PlayerController::putBackCount > kMaxPutBacks) {
            state.SkipWithError("the hero was put back on the track too often to stand for a run");
        }
        onTrackSeconds = static_cast<double>(frameMs.size()) * static_cast<double>(Run::kFrame);
        onTrackCpu = cpu;
        over03 = static_cast<double>(std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 0.3; }));
        std::sort(frameMs.begin(), frameMs.end());
        p50 = Percentile(frameMs, 0.50);
        p99 = Percentile(frameMs, 0.99);
        maxMs = frameMs.empty() ? 0.0 : frameMs.back();
    }
    state.counters["realtime_factor"] = onTrackCpu > 0.0 ? onTrackSeconds / onTrackCpu : 0.0;
    state.counters["on_track_s"] = onTrackSeconds;
    state.counters["reached_x"] = reached;
    state.counters["frame_p50_ms"] = p50;
    state.counters["frame_p99_ms"] = p99;
    state.counters["frame_max_ms"] = maxMs;
    state.counters["frames_over_0.3ms"] = over03;
    state.counters["off_track_frames"] = offTrack;
    state.counters["put_backs"] = putBacks;
    state.counters["peak_rss_mb"] = PeakRssMegabytes();
    state.counters["autopilot_steps_played_per_game_s"] = onTrackSeconds > 0.0 ? plannedSteps / onTrackSeconds : 0.0;
    state.counters["autopilot_most_steps_in_a_step"] = mostPlanned;
}
BENCHMARK(BM_Stage1AutoplayTo4000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
