#include "bench/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/SpawnPlatforms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

// The frames of stage 1 in which a track or scenery piece is built or destroyed, as
// `jetstride --headless --level 1 --autoplay --no-death` plays them to x = 4,000: thread CPU
// time of each such frame (the whole frame, physics and autopilot included) while the hero
// runs, beside the other running frames. "steady" are the build frames once the track is
// full (each building spawner has removed a piece before), "fill" the start's build frames
// before that, after the first running frame, which is reported on its own (the frame after
// the stage loaded: the set-ups run there). Beside them, the running frames over 0.3 ms.

namespace {

constexpr float kGoal = 4000.0f;
constexpr int kMaxFrames = 60 * 600;

using benchsupport::ThreadCpuSeconds;

struct Run : benchsupport::HeadlessGame {
    Run() : HeadlessGame("track-piece-bench") {
        // Every repetition as a fresh process.
        ForgetReadAssets();
        LaunchLevelOnAutopilot(1);
    }
};

// What the spawners hold: a piece built changes the newest, a piece destroyed the oldest.
struct Pieces {
    std::vector<engine::Handle> oldest, newest;
    bool operator==(const Pieces&) const = default;
};

Pieces Look(const std::vector<engine::Ref<game::SpawnPlatforms>>& spawners) {
    Pieces p;
    for (const auto& ref : spawners) {
        const game::SpawnPlatforms* s = ref.Get();
        const bool any = s && !s->activeParts.empty();
        p.oldest.push_back(any ? s->activeParts.front().handle() : engine::Handle{});
        p.newest.push_back(any ? s->activeParts.back().handle() : engine::Handle{});
    }
    return p;
}

struct Stats {
    std::vector<double> ms;
    void Report(benchmark::State& state, const char* name) {
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) {
            return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5))];
        };
        state.counters[std::string(name) + "_frames"] = static_cast<double>(ms.size());
        state.counters[std::string(name) + "_p50_ms"] = at(0.5);
        state.counters[std::string(name) + "_p90_ms"] = at(0.9);
        state.counters[std::string(name) + "_max_ms"] = ms.empty() ? 0.0 : ms.back();
    }
};

void BM_Stage1TrackPieceFrames(benchmark::State& state) {
    Stats built, steady, fill, destroyed, other;
    double firstMs = 0.0;
    int over = 0;
    for (auto _ : state) {
        built = {}, steady = {}, fill = {}, destroyed = {}, other = {};
        firstMs = 0.0;
        over = 0;
        bool first = true;
        Run run;
        std::vector<engine::Ref<game::SpawnPlatforms>> spawners;
        engine::Ref<game::PlayerController> hero;
        float x = 0.0f;
        std::vector<bool> full;
        for (int frame = 0; frame < kMaxFrames && x < kGoal; ++frame) {
            const Pieces before = Look(spawners);
            const int64_t putBacks = game::PlayerController::putBackCount;
            const double start = ThreadCpuSeconds();
            Run::Frames(1);
            const double ms = (ThreadCpuSeconds() - start) * 1e3;
            if (!hero) {
                const engine::GameObject* player = engine::GameObject::Find("Player");
                hero = player ? player->GetComponent<game::PlayerController>() : nullptr;
                spawners.clear();
                engine::SceneManager::Instance().VisitAll([&](engine::GameObject& g) {
                    if (auto* s = g.GetComponent<game::SpawnPlatforms>()) spawners.emplace_back(s);
                });
                continue;
            }
            x = hero->transform()->position().x;
            const bool running = hero->playerRigidbody && !hero->playerRigidbody->isKinematic() &&
                                 engine::Time::timeScale() > 0.0f && putBacks == game::PlayerController::putBackCount;
            const Pieces after = Look(spawners);
            bool anyBuilt = false, anyDestroyed = false, filling = false;
            full.resize(spawners.size(), false);
            for (size_t i = 0; i < spawners.size(); ++i) {
                const bool builds = before.newest[i] != after.newest[i];
                anyBuilt = anyBuilt || builds;
                filling = filling || (builds && !full[i]);
                // The first piece placed becomes the oldest without any destroyed.
                const bool destroys = before.oldest[i] != after.oldest[i] && before.oldest[i] != engine::Handle{};
                anyDestroyed = anyDestroyed || destroys;
                if (destroys) full[i] = true;
            }
            if (!running) continue;
            over += ms > 0.3;
            if (std::exchange(first, false)) {
                firstMs = ms;
                continue;
            }
            if (anyBuilt) built.ms.push_back(ms);
            if (anyBuilt && !filling) steady.ms.push_back(ms);
            if (anyBuilt && filling) fill.ms.push_back(ms);
            if (anyDestroyed) destroyed.ms.push_back(ms);
            if (!anyBuilt && !anyDestroyed) other.ms.push_back(ms);
        }
        if (x < kGoal) state.SkipWithError("the hero did not reach x = 4,000");
        if (built.ms.empty() || destroyed.ms.empty()) state.SkipWithError("no piece was built or destroyed while running");
    }
    state.counters["first_running_ms"] = firstMs;
    state.counters["over_0_3ms_frames"] = over;
    built.Report(state, "build");
    steady.Report(state, "steady");
    fill.Report(state, "fill");
    destroyed.Report(state, "destroy");
    other.Report(state, "other");
}
BENCHMARK(BM_Stage1TrackPieceFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
