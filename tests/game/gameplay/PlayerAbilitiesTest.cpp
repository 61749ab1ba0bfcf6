/*
 * Runs the hero through fixed physics steps on small hand-built tracks and checks his jumps, hover
 * fuel, ground and wall casts, death, input volumes and autopilot. A test starts a game, lays
 * floors and volumes, makes the hero, raises flags in his UserInput and steps. Results come from
 * his fields, from a listener that records his events and from the captured log. A jump flag is a
 * request that stays up until a control step spends it. Contacts are handled after a step's
 * control, so what they change is felt one step later.
 */
#include "RunFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/audio/SoundController.h"
#include "game/gameplay/Autopilot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gameplaytest {
namespace {

using engine::GameObject;
using engine::Log;
using game::LevelController;
using game::PlayerController;
using game::UserInput;

class PlayerAbilitiesTest : public RunFixture {
protected:
    // A hero who has finished the tutorial, standing on a floor that ends at `floorEnd`.
    PlayerController* Runner(float floorEnd = 400.0f) {
        // Without this stored flag the hero ignores input until a volume allows it, and the jump
        // tests would sit idle.
        store->SetInt("tutorial", 1);
        StartGame(1);
        Floor(-5.0f, floorEnd);
        PlayerController* hero = MakeHero({0, 0, 0});
        // The ground test runs as part of stepping, so he needs a few steps before a test may rely
        // on `grounded`.
        Steps(3);
        return hero;
    }

    // The test animator (Templates/HeroAnimator) on a child of the hero.
    engine::Animator* Animate(PlayerController* hero) {
        GameObject* rig = engine::SceneManager::Instance().Instantiate("Templates/HeroAnimator", hero->transform());
        // Null if the template could not be instantiated; the hero's `anim` is then null too, so
        // callers check the result before using it.
        auto* animator = rig ? rig->GetComponent<engine::Animator>() : nullptr;
        hero->anim = animator;
        return animator;
    }

    // Steps until the hero's ground test finds the floor (false if it never does).
    bool StepUntilGrounded(PlayerController* hero, int limit = 400) {
        // The limit keeps a hero who falls past the floor from looping forever. One who is already
        // grounded takes no step at all.
        for (int i = 0; i < limit && !hero->grounded; ++i) Steps(1);
        return hero->grounded;
    }

    // Looks at the first object only, and throws if the list is empty.
    static bool Active(const std::vector<engine::Ref<GameObject>>& objects) {
        return objects.at(0)->activeSelf();
    }
};

TEST_F(PlayerAbilitiesTest, TapJumpsThenDoubleJumpsAndAHeldThirdTapJumpsOnLanding) {
    PlayerController* hero = Runner();
    ASSERT_TRUE(hero->grounded);
    UserInput& in = InputOf(hero);

    in.jump = true;
    Steps(1);
    EXPECT_EQ(listener->jumps, 1);
    EXPECT_TRUE(hero->jumpActive);
    EXPECT_FALSE(hero->doubleJumpActive);
    EXPECT_FALSE(in.jump);

    // He has to be off the ground before the next tap, or it would not count as a double jump.
    Steps(4);
    ASSERT_FALSE(hero->grounded);
    EXPECT_TRUE(hero->jumpActive) << "the first jump stays used while airborne";
    in.jump = true;
    Steps(1);
    EXPECT_EQ(listener->doubleJumps, 1);
    EXPECT_EQ(listener->jumps, 1);
    EXPECT_TRUE(hero->doubleJumpActive);
    EXPECT_FALSE(in.jump);
    EXPECT_TRUE(Active(hero->jetsHolder));
    // The fall speed is dropped: only the double jump's push and one step of gravity remain,
    // and x waits for the next step.
    const float push = hero->secondJumpForce * 1.4f * engine::Time::fixedDeltaTime;
    // Force times step time equals the speed gained only for a mass of 1, so this sum relies on
    // the hero's body having that mass.
    EXPECT_NEAR(hero->playerRigidbody->velocity().y, push + engine::Physics::gravity().y * engine::Time::fixedDeltaTime,
                0.05f);
    EXPECT_NEAR(hero->playerRigidbody->velocity().x, 0.0f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(hero->playerRigidbody->velocity().x, hero->maxSpeed, 1e-4f);

    // A third tap in the air is kept, not spent.
    in.jump = true;
    int airborne = 0;
    while (!hero->grounded && airborne < 400) {
        Steps(1);
        ++airborne;
        // The landing step spends the tap and raises the jump count, so the checks below may run
        // only for steps that end in the air.
        if (hero->grounded) break;
        ASSERT_TRUE(in.jump);
        ASSERT_EQ(listener->jumps, 1);
        ASSERT_EQ(listener->doubleJumps, 1);
    }
    ASSERT_TRUE(hero->grounded);
    // Spent by the landing step itself.
    EXPECT_EQ(listener->jumps, 2);
    EXPECT_FALSE(in.jump);
    EXPECT_TRUE(hero->jumpActive);
    EXPECT_FALSE(hero->doubleJumpActive);
}

TEST_F(PlayerAbilitiesTest, JumpsAndDoubleJumpsNeverRepeatWhileTheirFlightLasts) {
    PlayerController* hero = Runner();
    // No step runs between these calls, so the repeat is refused by the methods themselves and not
    // because an input flag was cleared.
    hero->Jump();
    hero->Jump();
    EXPECT_EQ(listener->jumps, 1);
    hero->DoubleJump();
    hero->DoubleJump();
    EXPECT_EQ(listener->doubleJumps, 1);
}

TEST_F(PlayerAbilitiesTest, WalkingOffALedgeKeepsBothJumps) {
    PlayerController* hero = Runner(3.0f);
    for (int i = 0; i < 100 && hero->grounded; ++i) Steps(1);
    ASSERT_FALSE(hero->grounded);
    Steps(3);
    EXPECT_LT(hero->playerRigidbody->velocity().y, 0.0f);
    EXPECT_FALSE(hero->jumpActive);

    UserInput& in = InputOf(hero);
    // Falling off the edge used up nothing, so the first tap in the air is a plain jump and only
    // the second becomes the double jump.
    in.jump = true;
    Steps(1);
    EXPECT_EQ(listener->jumps, 1);
    EXPECT_EQ(listener->doubleJumps, 0);
    Steps(2);
    in.jump = true;
    Steps(1);
    EXPECT_EQ(listener->doubleJumps, 1);
}

TEST_F(PlayerAbilitiesTest, AnimatorFollowsTheFlightAndTheFallStateSwitchesTheJetsOff) {
    PlayerController* hero = Runner();
    engine::Animator* animator = Animate(hero);
    ASSERT_NE(animator, nullptr);
    Steps(1);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    // The hash is taken over the path with its `default.` prefix, while IsInState below is given
    // the bare state name.
    EXPECT_EQ(hero->fallHash, static_cast<int32_t>(engine::Animator::StringToHash("default.Fall")));

    UserInput& in = InputOf(hero);
    in.jump = true;
    Steps(5);
    EXPECT_TRUE(animator->GetBool("Jump"));
    EXPECT_FALSE(animator->GetBool("Grounded"));
    in.jump = true;
    Steps(1);
    EXPECT_TRUE(animator->GetBool("DoubleJump"));
    EXPECT_TRUE(Active(hero->jetsHolder));

    int guard = 0;
    // The loop also ends after 200 steps, so the assertion behind it is what tells reaching the
    // state from running out of tries.
    while (!animator->IsInState("Fall") && guard++ < 200) {
        EXPECT_TRUE(Active(hero->jetsHolder)) << "jets stay on until the fall state";
        Steps(1);
    }
    ASSERT_TRUE(animator->IsInState("Fall"));
    // The next control step sees the fall state.
    Steps(1);
    EXPECT_FALSE(Active(hero->jetsHolder));

    ASSERT_TRUE(StepUntilGrounded(hero));
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_FALSE(animator->GetBool("DoubleJump"));
}

// The gaps bracket the length of each cast: the ground cast ends between 0.95 and 1.05, the block
// cast between 0.55 and 0.65. The rows on another layer lie well within reach, so only the layer
// can explain their miss.
TEST_F(PlayerAbilitiesTest, GroundAndBlockCastsReachTheirLengthOnTheGroundLayersOnly) {
    struct Case {
        const char* what;
        bool block;      // a wall ahead, else a floor below
        float gap;       // from the cast's origin to the surface
        int layer;
        bool expected;
    };
    const std::vector<Case> cases{
        {"floor within reach", false, 0.95f, kGroundLayer, true},
        {"floor beyond reach", false, 1.05f, kGroundLayer, false},
        {"floor on another layer", false, 0.5f, 0, false},
        {"wall within reach", true, 0.55f, kGroundLayer, true},
        {"wall beyond reach", true, 0.65f, kGroundLayer, false},
        {"wall on another layer", true, 0.3f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the world for each case, so that the surface of the case before cannot be hit
        // by this one's cast.
        engine::Engine::Reset();
        StartGame(1);
        PlayerController* hero = MakeHero({0, 10, 0}, false);
        Steps(1);
        // Holds him in place, so the origin read next is still where the cast starts after the
        // step below.
        hero->playerRigidbody->SetKinematic(true);
        const glm::vec3 origin = c.block ? hero->blockCheckPosition->position() : hero->groundCheckPosition->position();
        auto* g = engine::SceneManager::Instance().CreateObject("Surface");
        g->layer = c.layer;
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({1.0f, 1.0f, 1.0f});
        // The box is placed by its centre, so half its size is added to the gap: for 0.95 the
        // centre sits 1.45 below the origin and the top face 0.95 below.
        g->transform().SetPosition(c.block ? origin + glm::vec3(c.gap + 0.5f, 0.0f, 0.0f)
                                           : origin - glm::vec3(0.0f, c.gap + 0.5f, 0.0f));
        Steps(1);
        EXPECT_EQ(c.block ? hero->IsBlocked() : hero->IsGrounded(), c.expected);
    }
}

TEST_F(PlayerAbilitiesTest, AnObstacleAheadStopsTheRunForAsLongAsItStands) {
    PlayerController* hero = Runner();
    engine::Animator* animator = Animate(hero);
    auto* wall = engine::SceneManager::Instance().CreateObject("Wall");
    wall->layer = kGroundLayer;
    wall->transform().SetPosition({3.0f, 1.5f, 0.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 3.0f, 4.0f});

    Steps(30);
    const float stoppedAt = X(hero);
    // The wall's near face is at 3.0 - 0.5 = 2.5, and he has to halt more than half a unit before
    // it.
    EXPECT_LT(stoppedAt, 2.5f - 0.5f);
    EXPECT_NEAR(hero->playerRigidbody->velocity().x, 0.0f, 1e-4f);
    EXPECT_TRUE(animator->GetBool("Blocked"));
    Steps(10);
    EXPECT_NEAR(X(hero), stoppedAt, 1e-3f);

    // Removed at once, so the very next step already finds the way clear.
    engine::Engine::Get().DestroyImmediate(wall);
    Steps(2);
    EXPECT_FALSE(animator->GetBool("Blocked"));
    // Read after the step: the floor's friction has taken a little off.
    EXPECT_NEAR(hero->playerRigidbody->velocity().x, hero->maxSpeed, 0.1f);
    EXPECT_GT(X(hero), stoppedAt);
}

TEST_F(PlayerAbilitiesTest, SpecialPowerBurnsOneStepOfFuelPerAirborneStepUntilItRunsOut) {
    store->SetInt("tutorial", 1);
    StartGame(1);
    PlayerController* hero = MakeHero({0, 20, 0}, false);
    // Each burn adds 10 * 0.02 = 0.2 to the climb speed at a step of 0.02, so 75 burns end at
    // about 15.
    hero->specialJumpForce = 10.0f;
    Steps(1);
    ASSERT_FALSE(hero->grounded);
    hero->jetsHolder.at(0)->SetActive(true);  // as after a double jump
    // Raised once and never lowered, so it is the empty tank that ends the burn and not a release.
    InputOf(hero).special = true;
    Steps(1);
    EXPECT_FALSE(Active(hero->jetsHolder));
    EXPECT_TRUE(Active(hero->specialJetsHolder));
    game::SoundController* sound = game::GameController::current->GetSoundController();
    engine::AudioSource* hover = sound->specialPowerAudioSource.Get();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->volume(), 1.0f);

    Steps(120);
    const std::vector<float>& fuel = listener->fuel;
    // 1.5 of fuel lasts 75 burns at a step of 0.02. Rounding can leave a sliver above zero after
    // the last of them, which allows one burn more.
    ASSERT_GE(fuel.size(), 75u);
    ASSERT_LE(fuel.size(), 76u);
    for (size_t i = 1; i < fuel.size(); ++i) EXPECT_NEAR(fuel[i - 1] - fuel[i], engine::Time::fixedDeltaTime, 1e-5f);
    EXPECT_NEAR(fuel.front(), 1.5f - engine::Time::fixedDeltaTime, 1e-5f);
    EXPECT_LE(fuel.back(), 0.0f);
    // A burn needs fuel above zero but takes a full step's worth, so the last one may end below
    // zero by less than one step.
    EXPECT_GT(fuel.back(), -engine::Time::fixedDeltaTime);
    EXPECT_EQ(hero->timeWithoutGravity, fuel.back());
    // Each burn pushed once: no gravity here, so the climb speed counts the burns.
    EXPECT_NEAR(hero->playerRigidbody->velocity().y,
                static_cast<float>(fuel.size()) * hero->specialJumpForce * engine::Time::fixedDeltaTime, 1e-3f);
    EXPECT_FALSE(Active(hero->specialJetsHolder));
    EXPECT_EQ(hover->volume(), 0.0f);
}

TEST_F(PlayerAbilitiesTest, SpecialPowerOnTheGroundBurnsNothing) {
    PlayerController* hero = Runner();
    ASSERT_TRUE(hero->grounded);
    InputOf(hero).special = true;
    Steps(20);
    EXPECT_TRUE(listener->fuel.empty());
    // Exact equality is right here: nothing has been subtracted from the full tank.
    EXPECT_EQ(hero->timeWithoutGravity, 1.5f);
    EXPECT_FALSE(Active(hero->specialJetsHolder));
}

TEST_F(PlayerAbilitiesTest, DeadlyContactsExplodeFreezeAndEndTheRunTwoSecondsLater) {
    struct Case {
        const char* tag;
        bool achievement;
    };
    for (const Case& c : std::vector<Case>{{"DeathZone", false}, {"Elice", true}, {"PlayerChaser", false}}) {
        SCOPED_TRACE(c.tag);
        engine::Engine::Reset();
        // Log::Count looks at everything captured, so lines from the case before would be counted
        // again.
        Log::ClearCapture();
        PlayerController* hero = Runner();
        hero->explodeParticle = {"Effects/Explosion"};
        LevelController::coinsPerLevel = 7.5f;
        Volume(c.tag, 4.0f);
        // A second deadly volume in the same place: one death only.
        Volume("DeathZone", 4.2f);
        auto* body = hero->playerRigidbody.Get();
        // Turning kinematic is the visible sign of death. The loop stops in that very step, so the
        // position read below is where he died and can be compared exactly.
        for (int i = 0; i < 100 && !body->isKinematic(); ++i) Steps(1);
        ASSERT_TRUE(body->isKinematic());

        const float diedAt = X(hero);
        EXPECT_EQ(PlayerController::distancePlayerRun, diedAt);
        EXPECT_FALSE(hero->playerMaterial->gameObject()->activeSelf());
        for (engine::Collider* col : hero->gameObject()->GetComponents<engine::Collider>()) EXPECT_FALSE(col->enabled());
        EXPECT_NE(GameObject::Find("Explosion"), nullptr);
        EXPECT_EQ(Log::Count("achievement submitted: out_to_get_you"), c.achievement ? 1u : 0u);

        // At a step of 0.02 this is 1.9 seconds, and the 10 steps further down make it 2.1, so the
        // two checks bracket the two-second delay.
        Steps(95);
        EXPECT_EQ(listener->deaths, 0);
        EXPECT_FALSE(Log::Contains("analytics event: gameOver"));
        Steps(10);
        EXPECT_EQ(listener->deaths, 1);
        // Distance and whole coins are added, cut to an integer and only then halved: dying at 3.2
        // with 7.5 coins gives 3.2 + 7 = 10.2, then 10, then 5. The analytics event keeps the
        // fraction of the coins.
        const auto expected = static_cast<int64_t>(diedAt + 7.0f) / 2;
        EXPECT_EQ(PlayerController::score, expected);
        EXPECT_EQ(Log::Count("score submitted: " + std::to_string(expected) + " to best_score"), 1u);
        EXPECT_EQ(Log::Count("analytics event: gameOver"), 1u);
        EXPECT_TRUE(Log::Contains("coinsCollected=7.5"));

        // Frozen where he died; the step still reports the distance.
        float reported = -1.0f;
        struct Probe : engine::Component {
            float* out = nullptr;
            void Heard(float x) { *out = x; }
        };
        auto* probe = engine::SceneManager::Instance().CreateObject("Probe")->AddComponent<Probe>();
        probe->out = &reported;
        PlayerController::onDistanceChanged.Add(probe, &Probe::Heard);
        // Longer than the delay before the end of the run, so a second death from the overlapping
        // volume would have been reported by now.
        Steps(150);
        // The handler writes through a pointer to `reported`, so it has to be removed before that
        // local goes out of scope.
        PlayerController::onDistanceChanged.Remove(probe, &Probe::Heard);
        EXPECT_EQ(X(hero), diedAt);
        EXPECT_EQ(reported, diedAt);
        EXPECT_EQ(listener->deaths, 1);
    }
}

// From his death on the hero takes no input: no jump, no jets, no fuel burnt, and both of the
// run's loops fall silent while his step keeps running.
TEST_F(PlayerAbilitiesTest, TheDeadHeroIgnoresInputAndSilencesTheRunsLoops) {
    PlayerController* hero = Runner();
    Volume("DeathZone", 4.0f);
    auto* body = hero->playerRigidbody.Get();
    for (int i = 0; i < 100 && !body->isKinematic(); ++i) Steps(1);
    ASSERT_TRUE(body->isKinematic());
    game::SoundController* sound = game::GameController::current->GetSoundController();
    // Airborne with the first jump unused, a living hero could both jump and burn fuel. In this
    // state a refusal can only come from his death.
    hero->jumpActive = false;
    hero->grounded = false;
    const size_t fuelEvents = listener->fuel.size();
    Log::ClearCapture();

    UserInput& in = InputOf(hero);
    in.jump = true;
    in.special = true;
    Steps(20);
    EXPECT_EQ(listener->jumps, 0);
    EXPECT_EQ(listener->fuel.size(), fuelEvents);
    EXPECT_FALSE(Active(hero->jetsHolder));
    EXPECT_FALSE(Active(hero->specialJetsHolder));
    EXPECT_FALSE(hero->jumpActive);
    EXPECT_EQ(sound->specialAudioSource->volume(), 0.0f);
    EXPECT_EQ(sound->specialPowerAudioSource->volume(), 0.0f);
    in = {};
}

TEST_F(PlayerAbilitiesTest, PropellerOpensTheGameOverPopupTwoSecondsAfterTheContact) {
    PlayerController* hero = Runner();
    auto& scenes = engine::SceneManager::Instance();
    // The controller's set-up searches for these two objects by name, the camera first, so both
    // are made before it.
    scenes.CreateObject("Camera");
    scenes.CreateObject("InGame");
    scenes.CreateObject("LevelController")->AddComponent<LevelController>();
    Steps(2);
    // Set after the controller has started, because its set-up puts the coins back to 0.
    LevelController::coinsPerLevel = 3.0f;
    const int32_t money = Save().money;
    Volume("Elice", 4.0f);
    for (int i = 0; i < 100 && !hero->playerRigidbody->isKinematic(); ++i) Steps(1);
    ASSERT_TRUE(hero->playerRigidbody->isKinematic());
    EXPECT_EQ(Log::Count("achievement submitted: out_to_get_you"), 1u);

    // Accepts either sign of a request: the popup exists, or the log says that its template could
    // not be found.
    const auto popupRequested = [] {
        return Log::Contains("template not found: Popups/GameOverPopup") ||
               engine::SceneManager::Instance().FindAny("GameOverPopup") != nullptr;
    };
    Steps(95);
    EXPECT_FALSE(popupRequested());
    // Nothing is banked at the contact itself; the 3 coins arrive together with the popup.
    EXPECT_EQ(Save().money, money);
    Steps(10);
    EXPECT_TRUE(popupRequested());
    EXPECT_EQ(Save().money, money + 3);
    EXPECT_EQ(listener->deaths, 1);
}

TEST_F(PlayerAbilitiesTest, InputVolumesSwitchTheControlOnAndOff) {
    // "tutorial" not stored: the hero ignores the input until a volume allows it.
    StartGame(1);
    Floor(-5.0f, 400.0f);
    PlayerController* hero = MakeHero({0, 0, 0});
    Steps(2);
    EXPECT_FALSE(hero->tutorialInput);
    Volume("ActivateInput", 5.0f);
    Volume("DeactivateInput", 40.0f);
    UserInput& in = InputOf(hero);
    // Raised while input is off: the tap is neither acted on nor cleared, so it is still waiting
    // when the volume switches control on.
    in.jump = true;
    Steps(5);
    EXPECT_EQ(listener->jumps, 0);
    EXPECT_TRUE(in.jump);

    for (int i = 0; i < 60 && !hero->tutorialInput; ++i) Steps(1);
    ASSERT_TRUE(hero->tutorialInput);
    EXPECT_EQ(listener->jumps, 0);
    // Contacts come after the step's control; the held tap is spent in the next one.
    Steps(1);
    EXPECT_EQ(listener->jumps, 1);
    EXPECT_FALSE(in.jump);

    for (int i = 0; i < 400 && hero->tutorialInput; ++i) Steps(1);
    EXPECT_FALSE(hero->tutorialInput);
    // The jump made above has to be over first, or the tap below could be refused for being in
    // flight and not for the missing control.
    ASSERT_TRUE(StepUntilGrounded(hero));
    const int jumps = listener->jumps;
    in.jump = true;
    Steps(10);
    EXPECT_EQ(listener->jumps, jumps);
}

TEST_F(PlayerAbilitiesTest, NoDeathOptionIgnoresDeadlyContactsButNotCoins) {
    game::GameOptions::Current().noDeath = true;
    PlayerController* hero = Runner();
    Volume("DeathZone", 3.0f);
    Volume("PlayerChaser", 5.0f);
    // Held as a reference that turns false when the object is destroyed, which is how the pickup
    // is seen below.
    engine::Ref<GameObject> coin = Volume("Coin", 7.0f);
    Steps(200);
    EXPECT_FALSE(hero->playerRigidbody->isKinematic());
    // Well past both deadly volumes, at 3 and 5, so he really ran through them.
    EXPECT_GT(X(hero), 20.0f);
    EXPECT_EQ(listener->deaths, 0);
    EXPECT_FALSE(coin);
    EXPECT_EQ(listener->coins, 1);
}

TEST_F(PlayerAbilitiesTest, NoDeathPutsAHeroWhoFallsIntoAPitBackOnTheTrackAhead) {
    game::GameOptions::Current().noDeath = true;
    // A static counter, so it is zeroed here for the exact count below.
    PlayerController::putBackCount = 0;
    StartGame(1);
    Floor(-5.0f, 10.0f);
    Floor(16.0f, 80.0f);
    GameObject* pit = Volume("DeathZone", 13.0f);
    pit->transform().SetPosition({13.0f, -4.0f, 0.0f});
    // Six wide around 13, the pit covers the whole gap from 10 to 16. Its top is at -3, so he has
    // to fall before he touches it.
    pit->GetComponent<engine::BoxCollider>()->SetSize({6.0f, 2.0f, 4.0f});
    PlayerController* hero = MakeHero({0, 0, 0});
    Steps(150);
    EXPECT_EQ(PlayerController::putBackCount, 1);
    EXPECT_EQ(listener->deaths, 0);
    EXPECT_FALSE(hero->playerRigidbody->isKinematic());
    // Running on the far floor (the capsule's centre 1 above its feet), not falling below it.
    EXPECT_GT(X(hero), 25.0f);
    EXPECT_NEAR(hero->transform()->position().y, 1.0f, 0.1f);
    EXPECT_TRUE(hero->grounded);
}

TEST_F(PlayerAbilitiesTest, AutopilotJumpsGapsAndWallsThroughTheInputFlags) {
    store->SetInt("tutorial", 1);
    StartGame(1);
    // Floors with gaps of 3 and 5 units, a wall to get over and a deadly pool in the second gap.
    Floor(-5.0f, 12.0f);
    Floor(15.0f, 30.0f);
    Floor(35.0f, 80.0f);
    auto* wall = engine::SceneManager::Instance().CreateObject("Wall");
    wall->layer = kGroundLayer;
    // With a height of 1.2 around 0.6, the wall stands on the floor and rises to 1.2.
    wall->transform().SetPosition({50.0f, 0.6f, 0.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.2f, 4.0f});
    GameObject* pool = Volume("DeathZone", 32.5f);
    pool->transform().SetPosition({32.5f, -2.0f, 0.0f});
    // Five wide around 32.5, the pool fills the second gap from 30 to 35, with its top at -1, so a
    // jump that falls short ends in death.
    pool->GetComponent<engine::BoxCollider>()->SetSize({5.0f, 2.0f, 4.0f});

    PlayerController* hero = MakeHero({0, 0, 0});
    // The forces are fixed here because they decide whether the gaps and the wall can be cleared.
    hero->jumpForce = 460.0f;
    hero->secondJumpForce = 480.0f;
    hero->specialJumpForce = 26.0f;
    hero->gameObject()->AddComponent<game::Autopilot>();
    Steps(2);
    // Ends at the goal, at death or after 600 steps; the two checks that follow tell these apart.
    for (int i = 0; i < 600 && X(hero) < 70.0f && !hero->playerRigidbody->isKinematic(); ++i) Steps(1);
    EXPECT_FALSE(hero->playerRigidbody->isKinematic());
    EXPECT_GE(X(hero), 70.0f);
    // Two gaps and a wall: a hero who never jumps is stopped by the first.
    EXPECT_GE(listener->jumps, 2);
    EXPECT_GT(hero->transform()->position().y, -0.5f);
}

}  // namespace
}  // namespace gameplaytest
