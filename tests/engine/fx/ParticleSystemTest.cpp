/*
 * Runs particle emitters through simulated time and checks how many particles live, where they are
 * and when an effect ends. The fixture switches rendering on, because the simulation depends on
 * it, and MakeEmitter supplies a quiet emitter to which each test adds only what it examines.
 * Fields are set before the first frame, then Frames or Seconds advance the engine and the
 * particles are read back. Tests that make several emitters destroy each one before the next, so
 * that only one is running at a time.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using engine::ParticleSystem;
using engine::SimulationSpace;

constexpr float kTol = 1e-3f;

class ParticleSystemTest : public testsupport::EngineFixture {
protected:
    // Particles are simulated only where they are drawn.
    void SetUp() override {
        // The base sets up the engine first, and the flag is switched on afterwards so that
        // nothing in that setup can undo it.
        EngineFixture::SetUp();
        engine::Engine::Get().renderEnabled = true;
    }
    void TearDown() override {
        // The flag belongs to the engine object reached through Get, not to this fixture, so it is
        // put back for whatever runs next.
        engine::Engine::Get().renderEnabled = false;
        EngineFixture::TearDown();
    }

    // A still emitter: no rate, no speed, long-lived particles.
    ParticleSystem* MakeEmitter(const std::string& name = "Emitter") {
        // The emitter's object is kept in the fixture so tests can move or destroy it. A second
        // call replaces the pointer but leaves the earlier object in the scene.
        obj = engine::SceneManager::Instance().CreateObject(name);
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0.0f;
        ps->startSpeed = {0.0f, 0.0f};
        // Ten seconds outlasts the tests that keep this value, so their particle count equals the
        // number emitted.
        ps->lifetime = {10.0f, 10.0f};
        ps->duration = 1.0f;
        ps->looping = false;
        return ps;
    }
    // Not owned: it points to the latest emitter's object and dangles after DestroyImmediate until
    // MakeEmitter is called again.
    engine::GameObject* obj = nullptr;
};

TEST_F(ParticleSystemTest, BurstsEmitTheirCountAtTheirTime) {
    ParticleSystem* ps = MakeEmitter();
    ps->bursts = {{0.0f, 30}, {0.5f, 10}};
    // A burst at time 0 must come out in the very first frame, not a cycle later.
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 30u);
    // The clock now stands a little past 0.45, still short of the second burst at 0.5. The next
    // 0.1 seconds carry it across.
    Seconds(0.45f);
    EXPECT_EQ(ps->particleCount(), 30u);
    Seconds(0.1f);
    EXPECT_EQ(ps->particleCount(), 40u);
    // This passes the end of the one-second cycle. Without looping the bursts do not repeat, and
    // the 40 particles outlive the emission.
    Seconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 40u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, LoopingRepeatsBurstsEachCycleUpToMaxParticles) {
    ParticleSystem* ps = MakeEmitter();
    ps->looping = true;
    ps->bursts = {{0.0f, 30}};
    ps->maxParticles = 75;
    Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 30u);
    Seconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 60u);
    Seconds(1.0f);
    // The bursts at 0, 1 and 2 seconds would make 90, but the cap lets only 15 of the third one
    // through.
    EXPECT_EQ(ps->particleCount(), 75u);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetime) {
    ParticleSystem* ps = MakeEmitter();
    ps->lifetime = {0.5f, 0.5f};
    ps->bursts = {{0.0f, 12}};
    ps->destroyWhenDone = true;
    // The reference tests false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> alive(obj);
    Seconds(0.45f);
    EXPECT_EQ(ps->particleCount(), 12u);
    Seconds(0.1f);
    // All particles are dead at about 0.55 seconds, well before the cycle ends at 1. An empty
    // system alone is therefore not the end of the effect.
    EXPECT_EQ(ps->particleCount(), 0u);
    // Emission ends with the (non-looping) cycle; then the object goes.
    Seconds(0.5f);
    EXPECT_FALSE(alive);
}

TEST_F(ParticleSystemTest, RateEmitsThatManyPerSecond) {
    for (float rate : {10.0f, 50.0f, 333.0f}) {
        SCOPED_TRACE(rate);
        ParticleSystem* ps = MakeEmitter();
        ps->looping = true;
        ps->rateOverTime = rate;
        // The cap lies far above the 666 particles expected at the highest rate, so it cannot hide
        // an error in the rate.
        ps->maxParticles = 10000;
        Seconds(1.0f);
        EXPECT_NEAR(static_cast<float>(ps->particleCount()), rate, 1.0f);
        Seconds(1.0f);
        // The second look has the same tolerance of one particle. An emitter that dropped the
        // fraction left over in each frame would drift further away with time.
        EXPECT_NEAR(static_cast<float>(ps->particleCount()), 2.0f * rate, 1.0f);
        engine::Engine::Get().DestroyImmediate(obj);
    }
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindLocalOnesFollowTheEmitter) {
    struct Case {
        SimulationSpace space;
        float expectX;
    };
    for (const Case c : {Case{SimulationSpace::World, 0.0f}, Case{SimulationSpace::Local, 10.0f}}) {
        SCOPED_TRACE(c.space == SimulationSpace::World ? "world" : "local");
        ParticleSystem* ps = MakeEmitter();
        ps->simulationSpace = c.space;
        ps->bursts = {{0.0f, 5}};
        Frames(1);
        // The particles are born at the origin in the first frame and only then does the emitter
        // move. World particles must stay at x = 0, while local ones are carried to 10.
        obj->transform().SetPosition({10, 0, 0});
        Frames(1);
        ASSERT_EQ(ps->particleCount(), 5u);
        std::vector<glm::vec3> world;
        ps->WorldPositions(world);
        ASSERT_EQ(world.size(), 5u);
        for (size_t i = 0; i < world.size(); ++i) {
            EXPECT_NEAR(world[i].x, c.expectX, kTol);
            // The single and the bulk query must agree on the place, whichever space the stored
            // positions are in.
            EXPECT_NEAR(ps->WorldPosition(ps->particles()[i]).x, c.expectX, kTol);
        }
        engine::Engine::Get().DestroyImmediate(obj);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesRunOut) {
    ParticleSystem* ps = MakeEmitter();
    ps->looping = true;
    ps->rateOverTime = 20.0f;
    ps->lifetime = {1.0f, 1.0f};
    Seconds(0.5f);
    const size_t before = ps->particleCount();
    // 20 per second for half a second gives 10, with one particle of leeway for where the frames
    // fall.
    EXPECT_NEAR(static_cast<float>(before), 10.0f, 1.0f);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // At 0.9 seconds even the oldest particle is younger than its one-second life, so stopping
    // must not have removed any.
    Seconds(0.4f);
    EXPECT_EQ(ps->particleCount(), before);
    EXPECT_TRUE(ps->isAlive());
    // At 1.6 seconds the youngest, born at about 0.5, has passed its end at 1.5. Only then does
    // isAlive turn false, whereas isPlaying did so at Stop.
    Seconds(0.7f);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isAlive());

    ps->Emit(3);  // emits while stopped
    EXPECT_EQ(ps->particleCount(), 3u);
    ps->Play();
    Seconds(0.5f);
    // The three emitted by hand are still within their second of life, so a higher count has to
    // come from the resumed rate.
    EXPECT_GT(ps->particleCount(), 3u);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheParticleLife) {
    ParticleSystem* ps = MakeEmitter();
    ps->lifetime = {1.0f, 1.0f};
    ps->startSize = {2.0f, 2.0f};
    ps->sizeOverLife = {1.0f, 0.0f};
    ps->startColor = {1, 1, 1, 1};
    ps->endColor = {1, 0, 0, 0};
    ps->bursts = {{0.0f, 1}};
    Seconds(0.5f);
    ASSERT_EQ(ps->particleCount(), 1u);
    const engine::Particle& p = ps->particles()[0];
    // Halfway through its life the factor between 1 and 0 is 0.5, and 2.0 * 0.5 = 1. The colour is
    // blended by the same share, giving (1, 0.5, 0.5, 0.5).
    EXPECT_NEAR(p.size, 1.0f, kTol);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(p.color, glm::vec4(1, 0.5f, 0.5f, 0.5f), kTol)));
}

TEST_F(ParticleSystemTest, ConeFollowsTheEmitterRotationAndGravityPulls) {
    ParticleSystem* ps = MakeEmitter();
    ps->simulationSpace = SimulationSpace::World;
    ps->coneAngle = 0.0f;
    ps->startSpeed = {4.0f, 4.0f};
    ps->gravityModifier = 0.5f;
    ps->bursts = {{0.0f, 3}};
    // The turn comes before the first frame, because the burst at time 0 takes its direction from
    // the emitter when it is released.
    obj->transform().SetEulerAngles({0, 0, 90});  // up now points along -X
    Seconds(1.0f);
    ASSERT_EQ(ps->particleCount(), 3u);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.x, -4.0f, kTol);
        // Half gravity acting for one second adds -4.905 along world Y, whichever way the emitter
        // faces. The sideways speed stays at 4.
        EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 0.01f);
        EXPECT_NEAR(p.position.x, -4.0f, 0.01f);
    }
}

TEST_F(ParticleSystemTest, SphereEmissionIsSpreadAndReplaysWithTheSameSeed) {
    auto run = [this] {
        // Seeding inside the run gives both runs the same starting point, without which their
        // particles could not be compared exactly.
        engine::Random::Seed(42);
        ParticleSystem* ps = MakeEmitter();
        ps->shape = engine::EmitShape::Sphere;
        ps->startSpeed = {1.0f, 3.0f};
        ps->startSize = {0.5f, 1.5f};
        ps->radius = 0.5f;
        ps->bursts = {{0.0f, 200}};
        Seconds(0.25f);
        // A copy is taken, as the system's own list goes with the object destroyed on the next
        // line.
        std::vector<engine::Particle> out = ps->particles();
        engine::Engine::Get().DestroyImmediate(obj);
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), 200u);
    ASSERT_EQ(second.size(), first.size());
    glm::vec3 mean(0.0f);
    int below = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].size, second[i].size);
        // Speeds start at 1, so the velocity has a length to divide by. Normalizing makes each
        // particle count by direction only.
        mean += glm::normalize(first[i].velocity);
        if (first[i].velocity.y < 0.0f) ++below;
        EXPECT_GE(first[i].startSize, 0.5f);
        EXPECT_LE(first[i].startSize, 1.5f);
    }
    // Every direction, not a cone: about half go down and the directions roughly cancel.
    EXPECT_GT(below, 60);
    // The mean of 200 random unit vectors has a length of about 1 / sqrt(200) = 0.07, so 0.2
    // leaves room for chance, while a cone would come out far longer.
    EXPECT_LT(glm::length(mean / 200.0f), 0.2f);
}

TEST_F(ParticleSystemTest, EmittingLeavesTheGamesRandomNumbersAlone) {
    // The game's draws after a burst of any size are those it would make without one, so an
    // effect can be made bigger without changing what a seed plays.
    auto drawsAfter = [this](int burst) {
        engine::Random::Seed(7);
        if (burst > 0) {
            ParticleSystem* ps = MakeEmitter();
            ps->shape = engine::EmitShape::Sphere;
            ps->radius = 0.5f;
            ps->bursts = {{0.0f, burst}};
            Frames(2);
            EXPECT_EQ(ps->particleCount(), static_cast<size_t>(burst));
            engine::Engine::Get().DestroyImmediate(obj);
        }
        // Braced initializers are evaluated from left to right, so the three draws always stand in
        // the list in the order they were made.
        return std::vector<int>{engine::Random::Range(0, 1000), engine::Random::Range(0, 1000), engine::Random::Range(0, 1000)};
    };
    const auto none = drawsAfter(0);
    EXPECT_EQ(drawsAfter(10), none);
    EXPECT_EQ(drawsAfter(100), none);
}

TEST_F(ParticleSystemTest, HeadlessNothingIsSimulatedAndAOneOffEffectStillGoesInItsTime) {
    // Undoes what SetUp switched on, before the emitter exists, so no frame of it is ever
    // simulated.
    engine::Engine::Get().renderEnabled = false;
    ParticleSystem* ps = MakeEmitter();
    ps->bursts = {{0.0f, 30}};
    ps->rateOverTime = 50.0f;
    ps->lifetime = {0.5f, 0.8f};
    ps->destroyWhenDone = true;
    Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 0u);
    ASSERT_NE(engine::GameObject::Find("Emitter"), nullptr) << "still within duration + the longest lifetime";
    // The effect may last 1.0 + 0.8 = 1.8 seconds. At 0.5 the object had to be there still, and at
    // 1.9 it has to be gone although no particle ever died.
    Seconds(1.4f);
    EXPECT_EQ(engine::GameObject::Find("Emitter"), nullptr);
}

TEST_F(ParticleSystemTest, FrozenAtTimeScaleZero) {
    ParticleSystem* ps = MakeEmitter();
    ps->looping = true;
    ps->rateOverTime = 30.0f;
    ps->startSpeed = {1.0f, 1.0f};
    Seconds(0.5f);
    const size_t n = ps->particleCount();
    // Copied by value, since a reference would follow the particle and the later comparison would
    // hold even if it had moved.
    const glm::vec3 p0 = ps->particles()[0].position;
    // Frames go on running below, but with no scaled time passing. The particles have a speed of
    // 1, so a clock that still ran would show in both count and position.
    engine::Time::SetTimeScale(0.0f);
    Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_EQ(ps->particles()[0].position, p0);
}

TEST_F(ParticleSystemTest, EffectTemplatesLoadAndEmit) {
    struct Case {
        const char* path;
        bool playsAtOnce;
    };
    for (const Case c : {Case{"Effects/Explosion", true}, Case{"Effects/JetFlame", false},
                         Case{"Effects/CoinSparkle", true}}) {
        SCOPED_TRACE(c.path);
        // Clears earlier messages, so that the lines turned into failures below come from loading
        // this template alone.
        engine::Log::ClearCapture();
        engine::GameObject* g = engine::SceneManager::Instance().Instantiate(c.path);
        ASSERT_NE(g, nullptr);
        for (const auto& line : engine::Log::Captured()) ADD_FAILURE() << line.text;
        const auto systems = g->GetComponentsInChildren<ParticleSystem>();
        ASSERT_FALSE(systems.empty());
        for (auto* ps : systems) {
            EXPECT_EQ(ps->isPlaying(), c.playsAtOnce);
            // The jet flame waits to be started. For the systems that already play, a second Play
            // must not keep them from emitting.
            ps->Play();
        }
        Seconds(0.1f);
        for (auto* ps : systems) EXPECT_GT(ps->particleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, BurstsReadFromEitherFormAndBadOnesAreErrors) {
    // A burst may be written as a [time, count] pair or as an object with both names. The second
    // object leaves out the count and must produce a logged error.
    auto built = engine::SceneManager::Instance().BuildFromJson(
        R"({"objects": [
            {"name": "Good", "components": [{"type": "ParticleSystem", "bursts": [[0.2, 5], {"time": 0.5, "count": 3}]}]},
            {"name": "Bad", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0.1}]}]}
        ]})",
        "inline", nullptr);
    // The bad burst costs only an error message: both objects are still built, and the first keeps
    // its two bursts.
    ASSERT_EQ(built.size(), 2u);
    const auto& bursts = built[0]->GetComponent<ParticleSystem>()->bursts;
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_FLOAT_EQ(bursts[0].time, 0.2f);
    EXPECT_EQ(bursts[0].count, 5);
    EXPECT_FLOAT_EQ(bursts[1].time, 0.5f);
    EXPECT_EQ(bursts[1].count, 3);
    EXPECT_TRUE(engine::Log::Contains("expected a burst"));
}

}  // namespace
