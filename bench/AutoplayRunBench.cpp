#include "bench/BareWorld.h"
#include "bench/HeadlessGame.h"
#include "bench/StageSnapshot.h"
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
#include <optional>
#include <string>
#include <vector>

// Stage 1 from boot to x = 4,000 with the autopilot and no deaths, headless and in fixed frames,
// as `jetstride --headless --level 1 --autoplay --no-death` runs it. Only the frames in which the
// hero runs on the track count: from his first step in the stage, above the fall zone, and not the
// frames in which a deadly contact put him back on the track ahead.
//
// Its baseline is taken in the same repetition, so both stand on the same host speed: the stage as
// it stands when the hero passes x = 1,000 is recorded on the way (between frames, reading only),
// and once the run is over a bare Bullet world built from it is stepped as physics_bench steps
// its own, timed the same way as the frames.

namespace {

constexpr float kGoal = 4000.0f;
// Frames allowed for the boot, the loads and the run (about 230 s of game are needed).
constexpr int kMaxFrames = 60 * 600;
// Put-backs allowed before the run no longer stands for a player's run.
constexpr int64_t kMaxPutBacks = 20;
// Bare steps before the timed ones, and the timed ones: enough for a steady figure, a fraction of
// the run's own CPU.
constexpr int64_t kBareWarmSteps = 5 * benchsupport::kRewindSteps;
constexpr int64_t kBareSteps = 400 * benchsupport::kRewindSteps;
// Steps of the world in a second of game.
constexpr double kStepsPerSecond = 50.0;

using benchsupport::ThreadCpuSeconds;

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

// Thread CPU of one bare step of the recorded stage, in microseconds, or why the world built from
// it does not stand for the stage.
double BareStepMicros(const benchsupport::StageSnapshot& snap, std::string* mismatch) {
    benchsupport::BareWorld bare(snap);
    if (!bare.hero) {
        *mismatch = "no hero body in the stage";
        return 0.0;
    }
    int64_t i = 0;
    for (; i < kBareWarmSteps; ++i) bare.Step(i);
    const double before = ThreadCpuSeconds();
    for (const int64_t end = i + kBareSteps; i < end; ++i) bare.Step(i);
    const double spent = ThreadCpuSeconds() - before;
    *mismatch = bare.Mismatch(i);
    return spent * 1e6 / static_cast<double>(kBareSteps);
}

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

void BM_Stage1AutoplayTo4000(benchmark::State& state) {
    double onTrackSeconds = 0.0, onTrackCpu = 0.0, p50 = 0.0, p99 = 0.0, maxMs = 0.0, reached = 0.0;
    double over03 = 0.0, offTrack = 0.0, putBacks = 0.0;
    double plannedSteps = 0.0, mostPlanned = 0.0, bareStepUs = 0.0;
    std::optional<benchsupport::StageSnapshot> snap;
    for (auto _ : state) {
        game::PlayerController::putBackCount = 0;
        Run run;
        std::vector<double> frameMs;
        int frames = 0, off = 0;
        float x = 0.0f;
        double cpu = 0.0;
        engine::Ref<game::PlayerController> hero;
        engine::Ref<engine::GameObject> fallZone;
        benchsupport::StageSnapshot::Poses watched;
        int takeAt = -1;
        snap.reset();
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
            if (takeAt < 0 && benchsupport::StageSnapshot::WatchFrom(*hero)) {
                watched = benchsupport::StageSnapshot::Watch();
                takeAt = frames + benchsupport::StageSnapshot::kWatchFrames;
            } else if (frames == takeAt) {
                snap = benchsupport::StageSnapshot::Take(watched, *hero, run.physics);
            }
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
        } else if (!snap) {
            state.SkipWithError("the stage was not recorded at x = 1,000");
        } else {
            std::string mismatch;
            bareStepUs = BareStepMicros(*snap, &mismatch);
            if (!mismatch.empty()) state.SkipWithError(mismatch.c_str());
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
    // CPU per second of game on the track against a second of the bare stage, both taken here.
    state.counters["bare_step_us"] = bareStepUs;
    state.counters["ratio_to_bare"] =
        onTrackSeconds > 0.0 && bareStepUs > 0.0 ? (onTrackCpu / onTrackSeconds) / (kStepsPerSecond * bareStepUs * 1e-6) : 0.0;
    if (snap) snap->Describe(state);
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
BENCHMARK(BM_Stage1AutoplayTo4000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
