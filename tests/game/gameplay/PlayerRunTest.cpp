/*
 * Checks the rules of a run: speed and coin bands by distance, score, upgrades, achievements and
 * coin pickup. Most tests start the game, build a hero without gravity, who needs no floor, and
 * let him go through start-up, in a zero-length frame or his first step. They then teleport him
 * and count physics steps, because a band is entered in one step and its values are applied in the
 * next. Run figures live in statics and achievement marks in the store, so loops over cases reset
 * the engine and, where needed, the store or the log.
 */
#include "RunFixture.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/gameplay/LevelsSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameplaytest {
namespace {

using engine::Log;
using game::LevelController;
using game::LevelsSettings;
using game::PlayerChaser;
using game::PlayerController;

class PlayerRunTest : public RunFixture {};

TEST_F(PlayerRunTest, FirstStepReplacesTheStartSpeedByTheFirstBand) {
    struct Case {
        int level;
        float speed;
        float coinValue;
    };
    for (const Case& c : std::vector<Case>{{1, 8.0f, 1.0f}, {2, 9.0f, 2.0f}, {3, 8.0f, 2.0f}}) {
        SCOPED_TRACE(c.level);
        // Each case gets a fresh engine, so the hero of the case before is not still running and
        // writing the shared statics.
        engine::Engine::Reset();
        StartGame(c.level);
        PlayerController* hero = MakeHero({0, 0, 0}, false);
        Frames(1, 0.0f);  // start-up only
        // Start-up takes the speed from the level's start table and a coin value of 1; the bands
        // have no say until the first physics step.
        EXPECT_EQ(hero->maxSpeed, static_cast<float>(LevelsSettings::speedPlayerStart[c.level]));
        EXPECT_EQ(PlayerChaser::maxSpeedForChaser, hero->maxSpeed);
        EXPECT_EQ(PlayerController::coinsMultiplicator, 1.0f);
        Steps(1);
        EXPECT_EQ(hero->maxSpeed, c.speed);
        EXPECT_EQ(PlayerChaser::maxSpeedForChaser, c.speed);
        EXPECT_EQ(PlayerController::coinsMultiplicator, c.coinValue);
        EXPECT_NEAR(hero->playerRigidbody->velocity().x, c.speed, 1e-4f);
        // One step of 0.02 s at 8 units a second is 0.16 units, so the new speed already moves him
        // in the step that sets it.
        EXPECT_NEAR(X(hero), c.speed * engine::Time::fixedDeltaTime, 1e-3f);
    }
}

TEST_F(PlayerRunTest, CrossingABandShowsTheBannerAndTheNewSpeedFollowsOneStepLater) {
    StartGame(1);
    engine::Text* label = SpeedAlert();
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    EXPECT_FALSE(label->gameObject()->activeInHierarchy());

    Teleport(hero, 150.0f);
    Steps(1);
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
    // The label shows the band index plus one, so entering index 1 reads "2".
    EXPECT_EQ(label->text, "2");
    EXPECT_EQ(hero->indexForSpeed, 1);
    // The step that enters a band leaves the old speed in place; the next one applies the new
    // speed.
    EXPECT_EQ(hero->maxSpeed, 8.0f);
    Steps(1);
    EXPECT_EQ(hero->maxSpeed, 9.0f);
    EXPECT_NEAR(hero->playerRigidbody->velocity().x, 9.0f, 1e-4f);
}

TEST_F(PlayerRunTest, LevelThreeChangesSpeedAtOneHundredAndCoinValueAtOneHundredFifty) {
    StartGame(3);
    engine::Text* label = SpeedAlert();
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    Teleport(hero, 100.0f);
    Steps(1);
    EXPECT_EQ(hero->indexForSpeed, 1);
    EXPECT_EQ(label->text, "2");
    // On this level speed and coin value have separate bounds, so at 100 only the speed index
    // moves.
    EXPECT_EQ(hero->indexForCoinsMultiplicator, 0);
    Steps(1);
    EXPECT_EQ(hero->maxSpeed, 9.0f);
    EXPECT_EQ(PlayerController::coinsMultiplicator, 2.0f);

    Teleport(hero, 150.0f);
    // Two steps, as one moves the coin index on and the next applies the value 4.
    Steps(2);
    EXPECT_EQ(hero->indexForCoinsMultiplicator, 1);
    EXPECT_EQ(PlayerController::coinsMultiplicator, 4.0f);
    EXPECT_EQ(hero->indexForSpeed, 1);
}

TEST_F(PlayerRunTest, BandsMoveOneAtATimeEvenWhenTheHeroIsFarAhead) {
    StartGame(1);
    engine::Text* label = SpeedAlert();
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    Teleport(hero, 1000.0f);
    // At 1000 the hero is past four bounds, but each step passes only one of them and updates the
    // banner.
    for (int band = 1; band <= 4; ++band) {
        Steps(1);
        EXPECT_EQ(hero->indexForSpeed, band);
        EXPECT_EQ(label->text, std::to_string(band + 1));
        // Never applied while moving on.
        EXPECT_EQ(hero->maxSpeed, 8.0f);
    }
    Steps(1);
    EXPECT_EQ(hero->indexForSpeed, 4);
    // Once no bound is left to pass, band 4 is applied directly, so the speed goes from 8 to 16
    // without taking the values in between.
    EXPECT_EQ(hero->maxSpeed, 16.0f);
}

TEST_F(PlayerRunTest, PastTheLastBoundTheBannerShowsTwelveOnceAndTheValuesStay) {
    struct Case {
        int level;
        float speed;
        float coinValue;
    };
    for (const Case& c : std::vector<Case>{{1, 26.0f, 11.0f}, {2, 26.0f, 22.0f}, {3, 20.0f, 22.0f}}) {
        SCOPED_TRACE(c.level);
        engine::Engine::Reset();
        StartGame(c.level);
        engine::Text* label = SpeedAlert();
        PlayerController* hero = MakeHero({0, 0, 0}, false);
        Steps(1);
        // Through every band, two steps each: one to move on, one to apply.
        for (int band = 1; band <= 10; ++band) {
            // Lands just beyond each bound in turn, so the index never has to catch up over
            // several bands.
            Teleport(hero, static_cast<float>(LevelsSettings::speedChangeDistances[c.level][band]) + 1.0f);
            Steps(2);
        }
        EXPECT_EQ(hero->maxSpeed, LevelsSettings::speedChangeValues[c.level][10]);
        EXPECT_FALSE(hero->stopChangeSpeed);

        Teleport(hero, 3601.0f);
        Steps(1);
        EXPECT_EQ(label->text, "12");
        // Passing the last bound sets the stop flag, which ends further band changes for this run.
        EXPECT_TRUE(hero->stopChangeSpeed);
        // Wiped so that a second write to the banner during the next 20 steps would show.
        label->text.clear();
        Steps(20);
        EXPECT_EQ(label->text, "");
        // The index has moved on to 11, but no new value is applied for it: the speed and coin
        // value of the last band stay.
        EXPECT_EQ(hero->indexForSpeed, 11);
        EXPECT_EQ(hero->maxSpeed, c.speed);
        EXPECT_EQ(PlayerChaser::maxSpeedForChaser, c.speed);
        EXPECT_TRUE(hero->stopChangeCoinsMultiplicator);
        EXPECT_EQ(hero->indexForCoinsMultiplicator, 11);
        EXPECT_EQ(PlayerController::coinsMultiplicator, c.coinValue);
    }
}

TEST_F(PlayerRunTest, ScoreIsHalfOfDistancePlusWholeCoins) {
    struct Case {
        float distance;
        float coins;
        int64_t score;
    };
    for (const Case& c : std::vector<Case>{{87.5f, 12.9f, 49}, {41.8f, 12.5f, 26}, {0.0f, 0.9f, 0}, {3.0f, 0.0f, 1}}) {
        SCOPED_TRACE(c.distance);
        Log::ClearCapture();
        StartGame(1);
        PlayerController* hero = MakeHero({0, 0, 0}, false);
        Frames(1, 0.0f);
        // Set only after the start-up frame, because the start of a run puts the distance back to
        // 0.
        PlayerController::distancePlayerRun = c.distance;
        LevelController::coinsPerLevel = c.coins;
        hero->PlayerDeath();
        EXPECT_EQ(PlayerController::score, c.score);
        EXPECT_EQ(Log::Count("score submitted: " + std::to_string(c.score) + " to best_score"), 1u);
        EXPECT_EQ(Log::Count("analytics event: gameOver"), 1u);
        EXPECT_EQ(listener->deaths, 1);
        engine::Engine::Reset();
    }
}

TEST_F(PlayerRunTest, RunStartRecordsTheLevelAndResetsTheRunStatics) {
    // Statics outlive the hero, so leftovers from an earlier run are planted here and start-up has
    // to clear them.
    PlayerController::coinsMultiplicator = 7.0f;
    PlayerController::distancePlayerRun = 55.0f;
    StartGame(2);
    MakeHero({0, 0, 0}, false);
    Frames(1, 0.0f);
    EXPECT_TRUE(Log::Contains("analytics event: gameStart level=2"));
    EXPECT_EQ(PlayerController::coinsMultiplicator, 1.0f);
    EXPECT_EQ(PlayerController::distancePlayerRun, 0.0f);
}

TEST_F(PlayerRunTest, UpgradesAddTheirEntriesFromOneAndTheFuelBarCountsThem) {
    StartGame(1);
    Save().jumpPowerUpgrade = 2;
    Save().doubleJumpPowerUpgrade = 0;
    Save().specialPowerUpgrade = 1;
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    // The forces and tables must be in place before the start-up frame, which is when the upgrades
    // are added.
    hero->jumpForce = 600.0f;
    hero->jumpPowerPerUpgrade = {1000.0f, 10.0f, 20.0f, 40.0f};
    hero->doubleJumpPowerPerUpgrade = {1000.0f, 10.0f};
    hero->specialPowerPerUpgrade = {1000.0f, 0.5f, 0.5f};
    Frames(1, 0.0f);
    // Level 2 adds entries 1 and 2: 600 + 10 + 20 = 630. The 1000 in entry 0 is there to stand out
    // if it were ever counted.
    EXPECT_EQ(hero->jumpForce, 630.0f);
    // Upgrade level 0 adds nothing, so the force from MakeHero stays.
    EXPECT_EQ(hero->secondJumpForce, 300.0f);
    EXPECT_EQ(hero->timeWithoutGravity, 2.0f);
    // The total behind the fuel bar includes the upgrade's 0.5 and matches the hero's own time.
    EXPECT_EQ(PlayerController::totalTimeForSpecialPower, 2.0f);
}

TEST_F(PlayerRunTest, DistanceAchievementsAreSubmittedOncePerInstallation) {
    struct Case {
        int level;
        std::vector<std::string> submitted;
        std::vector<std::string> notSubmitted;
    };
    const std::vector<Case> cases{
        {1, {"learning_the_basics", "traffic_hero", "traffic_super_hero"}, {"rooftops_jumper", "precision_jumper"}},
        {2, {"rooftops_jumper", "rooftops_hero"}, {"rooftops_super_hero", "learning_the_basics"}},
        {3, {"precision_jumper", "construction_hero", "construction_superhero"}, {"traffic_hero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Engine::Reset();
        // The marks sit in the store and not in the engine, so the reset above does not stand in
        // for this.
        store->DeleteAll();
        Log::ClearCapture();
        StartGame(c.level);
        PlayerController* hero = MakeHero({1600, 0, 0}, false);
        Steps(5);
        // The first pass checks the hero from 1600, the second the same log after another hero has
        // run from 1700. The log is not cleared in between, so a count still at 1 means nothing
        // was sent twice.
        for (int run = 0; run < 2; ++run) {
            for (const std::string& name : c.submitted)
                EXPECT_EQ(Log::Count("achievement submitted: " + name), 1u) << name;
            for (const std::string& name : c.notSubmitted)
                EXPECT_FALSE(Log::Contains("achievement submitted: " + name)) << name;
            // A later run past the same marks submits nothing again.
            engine::Engine::Get().DestroyImmediate(hero->gameObject());
            hero = MakeHero({1700, 0, 0}, false);
            Steps(5);
        }
        EXPECT_EQ(store->GetInt("achievement_l" + std::to_string(c.level) + "_1"), 1);
        EXPECT_EQ(store->GetInt("achievement_l" + std::to_string(c.level) + "_2"), 1);
    }
}

TEST_F(PlayerRunTest, AchievementMarksAreStrictlyExceeded) {
    StartGame(1);
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    // A kinematic body holds him exactly at the mark; otherwise his run speed would carry him past
    // 500 within a step.
    hero->playerRigidbody->SetKinematic(true);
    Teleport(hero, 500.0f);
    Steps(3);
    EXPECT_FALSE(Log::Contains("achievement submitted: learning_the_basics"));
    // The key must be missing altogether until the mark is passed.
    EXPECT_FALSE(store->HasKey("achievement_l1_1"));
    Teleport(hero, 500.5f);
    Steps(1);
    EXPECT_EQ(Log::Count("achievement submitted: learning_the_basics"), 1u);
}

TEST_F(PlayerRunTest, AnAchievementMarkClearedFromTheStoreMidRunIsSubmittedAgain) {
    StartGame(1);
    PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    hero->playerRigidbody->SetKinematic(true);
    Teleport(hero, 600.0f);
    Steps(3);
    EXPECT_EQ(Log::Count("achievement submitted: learning_the_basics"), 1u);
    // The store is asked again during the run, so deleting the mark brings one more submission.
    // The mark is then written anew, and the second of the two steps stays quiet.
    store->DeleteKey("achievement_l1_1");
    Steps(2);
    EXPECT_EQ(Log::Count("achievement submitted: learning_the_basics"), 2u);
    EXPECT_EQ(store->GetInt("achievement_l1_1"), 1);
}

TEST_F(PlayerRunTest, CoinsAddTheCurrentValueOfTheStage) {
    struct Case {
        int level;
        float start;
        float value;
    };
    // Coin values follow the distance: level 3 still pays 2 at 120, below its bound at 150, while
    // level 2 pays 4 at 160. From 310 on level 1 the hero has several steps to work through the
    // bands before he reaches the coin.
    for (const Case& c : std::vector<Case>{{1, 0, 1}, {2, 0, 2}, {3, 0, 2}, {3, 120, 2}, {2, 160, 4}, {1, 310, 3}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.start);
        engine::Engine::Reset();
        // Starting from 0.5 shows that the value is added to the coins already held and does not
        // replace them.
        LevelController::coinsPerLevel = 0.5f;
        StartGame(c.level);
        MakeHero({c.start, 0, 0}, false);
        engine::Ref<engine::GameObject> coin = Volume("Coin", c.start + 3.0f);
        // 40 steps are 0.8 s, or 6.4 units at 8 units a second, enough to pass the coin 3 units
        // ahead.
        Steps(40);
        // The Ref reads as empty once its object is destroyed, so this shows that the collected
        // coin is gone.
        EXPECT_FALSE(coin);
        EXPECT_EQ(listener->coins, 1);
        EXPECT_FLOAT_EQ(LevelController::coinsPerLevel, 0.5f + c.value);
    }
}

}  // namespace
}  // namespace gameplaytest
