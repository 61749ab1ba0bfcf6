#include "bench/BareWorld.h"
#include "bench/HeadlessGame.h"
#include "bench/StageSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/PlayerController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One fixed step of stage 1 as it stands when the hero passes x = 1,000 (autopilot, --no-death):
// every static box, trigger and body counted from the live scene. Each step does what the game
// adds to Bullet's own work: the hero's ground and block casts, his run velocity, and the statics
// that scripts move (found by watching the scene). Once through our components on the live scene,
// once in a bare Bullet world built from the same shapes and poses with the same collision groups.

namespace {

using benchsupport::BareWorld;
using benchsupport::StageSnapshot;

constexpr int kMaxFrames = 60 * 300;

// The booted game at x = 1,000 and what its physics world holds.
struct Stage : benchsupport::HeadlessGame {
    StageSnapshot snap;
    engine::Ref<game::PlayerController> hero;
    bool ready = false;

    Stage() : HeadlessGame("physics-bench") {
        LaunchLevelOnAutopilot(1);
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            Frames(1);
            if (!hero)
                if (engine::GameObject* p = engine::GameObject::Find("Player"))
                    hero = p->GetComponent<game::PlayerController>();
            if (hero && StageSnapshot::WatchFrom(*hero)) break;
        }
        if (!hero || hero->transform()->position().x < StageSnapshot::kHeroX) return;
        // What moves by itself over half a second (bobbing helicopters, lifts).
        const StageSnapshot::Poses before = StageSnapshot::Watch();
        Frames(StageSnapshot::kWatchFrames);
        snap = StageSnapshot::Take(before, *hero, physics);
        ready = true;
    }
};

// Booted once for both sides, on first use; gone before the program's statics.
std::unique_ptr<Stage> theStage;
Stage& TheStage() {
    if (!theStage) theStage = std::make_unique<Stage>();
    return *theStage;
}

void BM_Stage1PhysicsStepComponents(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready) {
        state.SkipWithError("the hero did not reach x = 1,000");
        return;
    }
    game::PlayerController* hero = stage.hero.Get();
    engine::Rigidbody* body = hero->playerRigidbody.Get();
    engine::PhysicsSystem& physics = stage.physics;
    std::vector<std::pair<engine::Transform*, glm::vec3>> moved;
    for (const StageSnapshot::StaticPart& s : stage.snap.statics)
        if (s.moved && s.collider) moved.emplace_back(s.collider->transform(), s.objectPosition);
    const uint32_t mask = hero->whatIsGround;
    int64_t i = 0;
    for (auto _ : state) {
        if (i % benchsupport::kRewindSteps == 0) {
            hero->transform()->SetPosition(stage.snap.heroStart);
            body->SetVelocity(stage.snap.heroVelocity);
        }
        for (auto& [t, at] : moved) t->SetPosition(at + benchsupport::Bob(i));
        benchsupport::HeroCasts(stage.snap, hero->transform()->position(), mask, [](const glm::vec3& a, const glm::vec3& b, uint32_t m) {
            benchmark::DoNotOptimize(engine::Physics::Linecast(a, b, m));
        });
        glm::vec3 v = body->velocity();
        v.x = stage.snap.heroVelocity.x;
        body->SetVelocity(v);
        physics.FixedStep();
        ++i;
    }
    stage.snap.Describe(state);
    state.counters["objects_in_world"] = physics.objectCount();
}
BENCHMARK(BM_Stage1PhysicsStepComponents)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_Stage1PhysicsStepBareBullet(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ready || !stage.hero) {
        state.SkipWithError("the hero did not reach x = 1,000");
        return;
    }
    BareWorld bare(stage.snap);
    if (!bare.hero) {
        state.SkipWithError("no hero body in the stage");
        return;
    }
    int64_t i = 0;
    for (auto _ : state) bare.Step(i++);
    stage.snap.Describe(state);
    state.counters["objects_in_world"] = bare.world.getNumCollisionObjects();
    const int64_t next = (i / benchsupport::kRewindSteps + 1) * benchsupport::kRewindSteps;
    if (const std::string why = bare.Mismatch(next); !why.empty()) state.SkipWithError(why.c_str());
}
BENCHMARK(BM_Stage1PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theStage.reset();
    return 0;
}
