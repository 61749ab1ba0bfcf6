// The desktop services' costs: a repeated achievement (the shop submits one on every frame
// while its condition holds), a kept score (one file write) and an analytics event (one append).
#include "engine/core/Log.h"
#include "game/services/LocalAnalytics.h"
#include "game/services/LocalGameServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The process id in the name keeps two runs at the same time apart, and the removal clears what an
// earlier process with the same id may have left. Callers remove the directory themselves at the
// end.
std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("jetstride-bench-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_RepeatedAchievement(benchmark::State& state) {
    engine::Log::Init({}, true);
    const auto dir = FreshDir("achievement");
    game::LocalGameServices services(dir, {});
    services.SignIn({});
    // Submitted once before timing starts, so that the loop measures only repeats of an
    // achievement already sent.
    services.SubmitAchievement(game::AchievementNames::game_over, {});
    int results = 0;
    for (auto _ : state)
        services.SubmitAchievement(game::AchievementNames::game_over, [&](bool, game::GameServicesResult) { ++results; });
    // Keeps the count, and with it the callback's increment, from being optimised away.
    benchmark::DoNotOptimize(results);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RepeatedAchievement);

void BM_KeptScore(benchmark::State& state) {
    engine::Log::Init({}, true);
    const auto dir = FreshDir("score");
    game::LocalGameServices services(dir, {});
    services.SignIn({});
    int64_t score = 0;
    // The score rises by one each time (1, 2, 3, ...), so no submission repeats or falls below the
    // one before it.
    for (auto _ : state) services.SubmitScore(++score, game::LeaderboardNames::best_score);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KeptScore);

void BM_AnalyticsEvent(benchmark::State& state) {
    engine::Log::Init({}, true);
    const auto dir = FreshDir("analytics");
    game::LocalAnalytics analytics(dir);
    for (auto _ : state) analytics.CustomEvent("gameOver", {{"coinsCollected", 12.5f}, {"distance", 41.8f}});
    // Removed after the timed loop, so the clean-up does not count towards the cost of an event.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEvent);

}  // namespace

BENCHMARK_MAIN();
