// One seeded run of stage 1 on autopilot, from a fresh profile through the lessons to the
// hero's death: distance, coins and score hashed and compared with the stored figure. It guards
// the whole frame order at once; an optimisation that changes the run changes the hash.

#include "StageFixture.h"

#include "engine/core/Random.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/shell/GameOptions.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct RunResult {
    float distance = 0.0f;
    float coins = 0.0f;
    int64_t score = 0;
    float x = 0.0f;
    bool died = false;

    uint64_t Hash() const {
        uint64_t h = 1469598103934665603ull;
        const auto mix = [&h](const void* p, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                h ^= static_cast<const unsigned char*>(p)[i];
                h *= 1099511628211ull;
            }
        };
        mix(&distance, sizeof distance);
        mix(&coins, sizeof coins);
        mix(&score, sizeof score);
        mix(&x, sizeof x);
        return h;
    }
    std::string Text() const {
        return "distance " + std::to_string(distance) + ", coins " + std::to_string(coins) + ", score " +
               std::to_string(score) + ", x " + std::to_string(x) + (died ? ", died" : ", alive");
    }
};

class RunDeterminismTest : public gameplaytest::StageFixture {
protected:
    // The hash of the run below, as this build gives it. It moved when the pursuer's slack, the
    // jets' rise cap, the effects' own random numbers, the autopilot's search ahead and how
    // often it plans again changed the run.
    static constexpr uint64_t kStoredHash = 0x99db4275ac4a9913ull;
    static constexpr int kSeed = 5;
    // At most three minutes of game; the seed is one whose hero dies well within them.
    static constexpr int kMaxFrames = 60 * 180;

    void SetUp() override {
        StageFixture::SetUp();
        game::GameOptions::Current() = {};
        game::GameOptions::Current().autoplay = true;
    }
    void TearDown() override {
        StageFixture::TearDown();
        game::GameOptions::Current() = {};
    }

    RunResult Run() {
        engine::Random::Seed(kSeed);
        game::LevelController::coinsPerLevel = 0.0f;
        game::PlayerController::score = 0;
        game::PlayerController::distancePlayerRun = 0.0f;
        game::Autopilot::Install();
        Boot("Level_1");
        RunResult r;
        game::PlayerController* hero = nullptr;
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            Frames(1);
            if (!hero) {
                engine::GameObject* player = engine::SceneManager::Instance().FindAny("Player");
                hero = player ? player->GetComponent<game::PlayerController>() : nullptr;
            }
            if (hero) r.x = hero->transform()->position().x;
            // The score is set as the death event is raised, two seconds after the explosion.
            if (game::PlayerController::score > 0) {
                r.died = true;
                break;
            }
        }
        r.distance = game::PlayerController::distancePlayerRun;
        r.coins = game::LevelController::coinsPerLevel;
        r.score = game::PlayerController::score;
        return r;
    }
};

TEST_F(RunDeterminismTest, ASeededRunOnAutopilotEndsWithTheStoredDistanceCoinsAndScore) {
    const RunResult first = Run();
    EXPECT_GT(first.x, 100.0f) << first.Text();
    EXPECT_GT(first.coins, 0.0f) << first.Text();
    // A run that ends within the limit hashes its distance and score too.
    EXPECT_TRUE(first.died) << first.Text();
    EXPECT_EQ(first.Hash(), kStoredHash) << std::hex << "0x" << first.Hash() << std::dec << ": " << first.Text();
}

}  // namespace
