#include "RunFixture.h"
#include "TrackFixture.h"

#include "engine/core/TypeRegistry.h"
#include "game/gameplay/Autopilot.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace gameplaytest {
namespace {

using engine::GameObject;
using game::Autopilot;
using game::PlayerController;
using game::SpawnPlatforms;

class AutopilotTest : public RunFixture {
protected:
    PlayerController* Runner() {
        store->SetInt("tutorial", 1);
        StartGame(1);
        Floor(-5.0f, 300.0f);
        PlayerController* hero = MakeHero({0, 0, 0});
        hero->jumpForce = 460.0f;
        hero->secondJumpForce = 480.0f;
        return hero;
    }
    // The road broken from x0 to x1, with the void below it deadly.
    void Gap(float x0, float x1) {
        engine::Engine::Get().DestroyImmediate(GameObject::Find("Floor"));
        Floor(-5.0f, x0);
        Floor(x1, 300.0f);
        GameObject* zone = Volume("DeathZone", (x0 + x1) / 2.0f);
        zone->transform().SetPosition({(x0 + x1) / 2.0f, -1.0f, 0.0f});
        zone->GetComponent<engine::BoxCollider>()->SetSize({x1 - x0, 1.0f, 4.0f});
    }
    // A solid box on the ground layer, turned `degrees` about the depth axis.
    static GameObject* Solid(const glm::vec3& centre, const glm::vec3& size, float degrees = 0.0f) {
        auto* g = engine::SceneManager::Instance().CreateObject("Solid");
        g->layer = kGroundLayer;
        g->transform().SetPosition(centre);
        g->transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        return g;
    }
};

TEST_F(AutopilotTest, OnAnOpenRoadItFollowsOnePlanInsteadOfPlanningEveryStep) {
    PlayerController* hero = Runner();
    auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
    Steps(200);
    EXPECT_GT(X(hero), 20.0f);
    EXPECT_EQ(listener->jumps, 0);
    // Its foresight matches the physics on flat ground, so the plan is only renewed as the
    // horizon runs out (every 60 steps or so), not after every step.
    EXPECT_GT(autopilot->stepsFollowed(), 150);
    EXPECT_LT(autopilot->plansPlayed(), 30);
}

TEST_F(AutopilotTest, WallsAheadAreSearchedForAShareAStepWhileTheKeptPlanIsFollowed) {
    PlayerController* hero = Runner();
    // Walls he has to jump, each seen coming from well beyond the horizon.
    const float walls[] = {40.0f, 65.0f, 90.0f, 115.0f};
    for (const float x : walls) Solid({x, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f});
    auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
    for (int i = 0; i < 1500 && X(hero) < 125.0f; ++i) Steps(1);
    EXPECT_GE(X(hero), 125.0f);
    EXPECT_GE(listener->jumps, 4);
    // No step pays for a whole search: at most its share, or the plan found ahead played once
    // more from where he is.
    EXPECT_GT(autopilot->stepsPlayed(), 20 * static_cast<int64_t>(autopilot->horizonSteps));
    EXPECT_LE(autopilot->mostStepsInOneDecision(),
              std::max(autopilot->searchBudget, autopilot->urgentBudget) + 2 * autopilot->horizonSteps);
}

TEST_F(AutopilotTest, ItsFlatCopyOfTheTrackSeesWhatTheHeroRunsInto) {
    struct Case {
        std::string name;
        glm::vec3 centre;
        glm::vec3 size;
        float degrees;
        bool blocked;
    };
    const Case cases[] = {
        {"a wall across his way stops him", {8.0f, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f}, 0.0f, true},
        {"a wall at another depth does not", {8.0f, 0.6f, 6.0f}, {1.0f, 1.2f, 4.0f}, 0.0f, false},
        // Turned 12 degrees about the depth axis, its low end at the road: he runs up it.
        {"a ramp lifts him without stopping him", {8.0f, 0.42f, 0.0f}, {6.0f, 0.4f, 4.0f}, 12.0f, false},
        // The same box turned the other way shows him a face 1.2 high.
        {"a ramp facing him stops him", {8.0f, 0.42f, 0.0f}, {6.0f, 0.4f, 4.0f}, -12.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        PlayerController* hero = Runner();
        Solid(c.centre, c.size, c.degrees);
        auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
        Steps(3);
        const Autopilot::Outcome run = autopilot->Simulate(Autopilot::Plan{});
        EXPECT_FALSE(run.dead);
        EXPECT_EQ(run.blockedSteps > 0, c.blocked) << run.blockedSteps << " blocked steps";
        if (c.blocked) {
            // And a jump in time clears it.
            Autopilot::Outcome best;
            autopilot->Choose(&best);
            EXPECT_FALSE(best.dead);
            EXPECT_LT(best.blockedSteps, run.blockedSteps);
        }
    }
}

TEST_F(AutopilotTest, APlanItChoseComesToTheSameWhenPlayedWholeFromWhereHeIs) {
    // The search plays most plans on from where a shorter plan's play parted from them (its
    // taps, its first burn); played from the start, the plan it chose must come to the same.
    struct Case {
        std::string name;
        std::function<void(PlayerController& hero)> course;
    };
    const Case cases[] = {
        {"a wall one tap clears", [](PlayerController&) { Solid({8.0f, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f}); }},
        {"two walls one after the other", [](PlayerController&) {
             Solid({7.0f, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f});
             Solid({11.0f, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f});
         }},
        {"a wall too high for one jump", [](PlayerController& hero) {
             hero.jumpForce = hero.secondJumpForce = 300.0f;
             Solid({8.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
         }},
        {"a gap in the road", [this](PlayerController&) { Gap(3.0f, 7.0f); }},
        {"a gap only a double jump clears", [this](PlayerController& hero) {
             hero.jumpForce = hero.secondJumpForce = 300.0f;
             Gap(3.0f, 26.0f);
         }},
        {"a helicopter low over the road", [this](PlayerController&) {
             GameObject* elice = Volume("Elice", 4.0f);
             elice->transform().SetPosition({4.0f, 1.0f, 0.0f});
             elice->GetComponent<engine::BoxCollider>()->SetSize({1.0f, 0.6f, 1.0f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        PlayerController* hero = Runner();
        c.course(*hero);
        auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
        Steps(3);
        Autopilot::Outcome chosen;
        const Autopilot::Plan plan = autopilot->Choose(&chosen);
        const Autopilot::Outcome whole = autopilot->Simulate(plan);
        EXPECT_EQ(whole.dead, chosen.dead);
        EXPECT_EQ(whole.deathStep, chosen.deathStep);
        EXPECT_EQ(whole.landed, chosen.landed);
        EXPECT_EQ(whole.blockedSteps, chosen.blockedSteps);
        EXPECT_EQ(whole.lostSteps, chosen.lostSteps);
        EXPECT_EQ(whole.clearance, chosen.clearance);
        EXPECT_EQ(whole.taps, chosen.taps);
        EXPECT_EQ(whole.burnSteps, chosen.burnSteps);
        EXPECT_EQ(whole.score, chosen.score);
        EXPECT_EQ(whole.troubleStep, chosen.troubleStep);
    }
}

TEST_F(AutopilotTest, AWallThatChangesBetweenTwoLooksIsSeenAsItIsNow) {
    struct Case {
        std::string name;
        std::function<void(GameObject& wall, GameObject& holder)> change;
        bool blocked;
    };
    const Case cases[] = {
        {"switched off", [](GameObject& wall, GameObject&) { wall.SetActive(false); }, false},
        {"put under an inactive object", [](GameObject& wall, GameObject& holder) {
             holder.SetActive(false);
             wall.transform().SetParent(&holder.transform());
         }, false},
        {"its parent switched off", [](GameObject& wall, GameObject& holder) {
             wall.transform().SetParent(&holder.transform());
             holder.SetActive(false);
         }, false},
        {"destroyed", [](GameObject& wall, GameObject&) { engine::Engine::Get().DestroyImmediate(&wall); }, false},
        {"its box destroyed", [](GameObject& wall, GameObject&) {
             engine::Engine::Get().DestroyImmediate(wall.GetComponent<engine::BoxCollider>());
         }, false},
        {"its box disabled", [](GameObject& wall, GameObject&) { wall.GetComponent<engine::BoxCollider>()->SetEnabled(false); }, false},
        {"moved out of his way", [](GameObject& wall, GameObject&) { wall.transform().SetPosition({8.0f, 0.6f, 6.0f}); }, false},
        {"put under an active object", [](GameObject& wall, GameObject& holder) {
             wall.transform().SetParent(&holder.transform());
         }, true},
        {"a box added to an empty object in his way", [](GameObject& wall, GameObject& holder) {
             engine::Engine::Get().DestroyImmediate(&wall);
             holder.transform().SetPosition({8.0f, 0.6f, 0.0f});
             holder.AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.2f, 4.0f});
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        PlayerController* hero = Runner();
        // Deep enough that the walk keeps what it found for the holder's and the wall's subtrees.
        GameObject* top = engine::SceneManager::Instance().CreateObject("Top");
        GameObject* middle = engine::SceneManager::Instance().CreateObject("Middle", &top->transform());
        GameObject* holder = engine::SceneManager::Instance().CreateObject("Holder", &middle->transform());
        holder->layer = kGroundLayer;
        GameObject* wall = Solid({8.0f, 0.6f, 0.0f}, {1.0f, 1.2f, 4.0f});
        wall->transform().SetParent(&middle->transform());
        auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
        Steps(3);
        ASSERT_GT(autopilot->Simulate(Autopilot::Plan{}).blockedSteps, 0);
        c.change(*wall, *holder);
        EXPECT_EQ(autopilot->Simulate(Autopilot::Plan{}).blockedSteps > 0, c.blocked);
    }
}

// A part that switches its object off as it wakes, as a piece's part may once placed.
class OffOnWake : public engine::Component {
public:
    void Awake() override { gameObject()->SetActive(false); }
};

class AutopilotAheadTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        engine::TypeRegistry::Instance().Register<OffOnWake>("OffOnWake");
        // A piece with a wall across his way at its own x.
        const auto walled = [](const std::string& name, const std::string& wallParts) {
            return std::pair<std::string, std::string>{
                "Pieces/" + name + ".json",
                R"({"name": ")" + name + R"(", "components": [{"type": "PrefabSize", "length": 5}], "children": [
                    {"name": "Wall", "layer": )" + std::to_string(kGroundLayer) + R"(, "transform": {"position": [0, 0.6, 0]},
                     "components": [{"type": "BoxCollider", "size": [1, 1.2, 4]})" + wallParts + "]}]}"};
        };
        UseAssets({walled("Walled", ""), walled("Waking", R"(, {"type": "OffOnWake"})")});
    }
    // A spawner loaded with its scene (its copies are built as it wakes) that places `piece` 8
    // ahead of the hero in its first step.
    static SpawnPlatforms* LoadSpawner(const std::string& piece) {
        const std::string ref = R"({"template": "Pieces/)" + piece + R"("})";
        const auto built = engine::SceneManager::Instance().BuildFromJson(
            R"({"name": "TrackSpawner", "components": [{"type": "SpawnPlatforms", "first": )" + ref + ", \"second\": " + ref +
                R"(, "levelPieces": [)" + ref + R"(], "activePartsNumber": 1, "nextPosition": [8, 0, 0]}]})",
            "spawner", nullptr);
        return built.size() == 1 ? built.front()->GetComponent<SpawnPlatforms>() : nullptr;
    }
};

TEST_F(AutopilotAheadTest, APieceWalkedWhileBuiltAheadIsSeenAsItStandsOncePlaced) {
    struct Case {
        std::string name;
        std::string piece;
        std::function<void(GameObject& copy)> whileWaiting;
        bool blocked;
    };
    const Case cases[] = {
        {"as it was built", "Walled", nullptr, true},
        {"its wall switched off as it wakes", "Waking", nullptr, false},
        {"its wall switched off while it waited",
         "Walled", [](GameObject& copy) { copy.transform().GetChild(0)->gameObject()->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        store->SetInt("tutorial", 1);
        StartGame(1);
        Floor(-5.0f, 300.0f);
        PlayerController* hero = MakeHero({0, 0, 0});
        SpawnPlatforms* spawner = LoadSpawner(c.piece);
        ASSERT_NE(spawner, nullptr);
        const std::vector<GameObject*> ahead = spawner->copiesBuiltAhead();
        ASSERT_FALSE(ahead.empty());
        // The autopilot walks the stage and the copies as it joins.
        auto* autopilot = hero->gameObject()->AddComponent<Autopilot>();
        if (c.whileWaiting) c.whileWaiting(*ahead.front());
        Steps(3);
        ASSERT_EQ(spawner->activePartCount, 1);
        EXPECT_EQ(autopilot->Simulate(Autopilot::Plan{}).blockedSteps > 0, c.blocked);
    }
}

}  // namespace
}  // namespace gameplaytest
