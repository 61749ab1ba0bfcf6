/*
 * Puts a PlayerChaser into a coded scene and checks its starting place and its pace. Creation
 * moves it to minus distanceForPlayer on x, and each physics step then gives it the static
 * maxSpeedForChaser as its x velocity. The hero writes that same static, so the last test runs
 * both together and measures how the gap between them closes.
 */
#include "TrackFixture.h"

#include "engine/physics/SphereCollider.h"
#include "game/gameplay/PlayerChaser.h"

#include <gtest/gtest.h>

#include <vector>

namespace gameplaytest {
namespace {

using game::PlayerChaser;

class PlayerChaserTest : public TrackFixture {
protected:
    // The pursuer high above everything, so nothing but its own settings moves it.
    PlayerChaser* MakeChaser(const glm::vec3& at, int distanceForPlayer, bool gravity = false) {
        engine::GameObject* g = engine::SceneManager::Instance().CreateObject("PlayerChaser");
        g->transform().SetPosition(at);
        g->AddComponent<engine::SphereCollider>();
        auto* body = g->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetConstraints(engine::Rigidbody::FreezeRotation | engine::Rigidbody::FreezePositionZ);
        // A template sets its fields before it wakes; in code they come after, so run the
        // creation step again as the loader would have it.
        auto* chaser = g->AddComponent<PlayerChaser>();
        chaser->distanceForPlayer = distanceForPlayer;
        chaser->Awake();
        return chaser;
    }
    using RunFixture::X;
    // Stands beside the using-declaration above because a lone X here would hide the fixture's
    // overload for the hero, which the blocked test also calls.
    static float X(const PlayerChaser* c) { return c->transform()->position().x; }
};

TEST_F(PlayerChaserTest, StartsAtMinusItsDistanceWhereverItWasPlaced) {
    for (const glm::vec3& at : std::vector<glm::vec3>{{0, 50, 0}, {35, 60, 2}, {-100, 70, -1}}) {
        PlayerChaser* c = MakeChaser(at, 20);
        // Only x is replaced: a pursuer placed at (35, 60, 2) ends at (-20, 60, 2).
        EXPECT_EQ(c->transform()->position(), glm::vec3(-20.0f, at.y, at.z));
        EXPECT_TRUE(c->chaserRigidbody);
    }
}

TEST_F(PlayerChaserTest, FromATemplateItStartsAtMinusItsDistanceToo) {
    UseAssets({{"Chaser.json", R"({"name": "PlayerChaser", "tag": "PlayerChaser", "transform": {"position": [12, 40, 0]},
                                  "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "useGravity": false},
                                                 {"type": "PlayerChaser", "distanceForPlayer": 20}]})"}});
    engine::GameObject* g = engine::SceneManager::Instance().Instantiate("Chaser");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->transform().position(), glm::vec3(-20.0f, 40.0f, 0.0f));
}

TEST_F(PlayerChaserTest, RunsAtTheRunSpeedAndKeepsItsOtherVelocity) {
    PlayerChaser* c = MakeChaser({0, 100, 0}, 0, true);
    PlayerChaser::maxSpeedForChaser = 9.0f;
    Steps(50);  // one second
    // With distance 0 he starts at x = 0, and 50 steps of 0.02 s at 9 units a second bring him to
    // 9.
    EXPECT_NEAR(X(c), 9.0f, 1e-3f);
    EXPECT_NEAR(c->chaserRigidbody->velocity().x, 9.0f, 1e-4f);
    EXPECT_LT(c->chaserRigidbody->velocity().y, -5.0f) << "falls as gravity has it";
    PlayerChaser::maxSpeedForChaser = 12.0f;
    Steps(1);
    EXPECT_NEAR(c->chaserRigidbody->velocity().x, 12.0f, 1e-4f);
}

TEST_F(PlayerChaserTest, GainsTheRunSpeedEverySecondTheHeroIsBlocked) {
    StartGame(2);  // level 2 runs at 9 from its first step
    Floor(-50.0f, 50.0f);
    engine::BoxCollider* wall = Floor(6.0f, 7.0f);
    // Reuses a floor piece as a wall on the ground layer, from x = 6 to 7 and y = 0 to 4, across
    // the hero's path.
    wall->transform()->SetPosition({6.5f, 2.0f, 0.0f});
    wall->SetSize({1.0f, 4.0f, 4.0f});
    game::PlayerController* hero = MakeHero({0, 0, 0}, false);
    PlayerChaser* c = MakeChaser({0, 50, 0}, 20);
    // Two seconds at 9 units a second would cover 18 units, so the hero has long reached the wall
    // at 6.
    Steps(100);
    ASSERT_TRUE(hero->IsBlocked());
    ASSERT_EQ(PlayerChaser::maxSpeedForChaser, 9.0f);
    const float heroX = X(hero);
    const float gap = heroX - X(c);
    Steps(50);
    EXPECT_NEAR(X(hero), heroX, 1e-3f);
    // The hero stands still for one second while the run speed stays 9, so the gap shrinks by 9.
    EXPECT_NEAR(gap - (X(hero) - X(c)), 9.0f, 1e-2f);
}

}  // namespace
}  // namespace gameplaytest
