/*
 * Measures the cost of stepping 200 unfinished tweens by one 1/60 s frame. Setup builds 40 small
 * object trees and starts five tweens on each, then the timed loop calls only the tween system's
 * Step. Google Benchmark may call the function several times while choosing an iteration count, so
 * each call resets the engine before building and again after measuring.
 */
#include "engine/app/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class Group : public engine::Component, public engine::Fadable {
public:
    float value = 1.0f;
    float alpha() const override { return value; }
    void SetAlpha(float a) override { value = a; }
};

// 200 running tweens of the usual mix (world and local moves under parents, scales, rotations,
// fades, value tweens) stepped for one frame. They are long enough to never finish.
void BM_FrameOf200Tweens(benchmark::State& state) {
    engine::Log::Init({}, true);
    engine::RegisterEngineComponents();
    engine::Engine::Reset();
    engine::TweenSystem system;
    auto& scenes = engine::SceneManager::Instance();
    engine::TweenParams p;
    // At 1/60 s a step, a tween of this length takes 60 million steps to end, so the load stays
    // constant.
    p.time = 1e6f;
    p.ease = engine::Ease::InOutSine;
    float sink = 0.0f;
    for (int i = 0; i < 40; ++i) {
        auto* parent = scenes.CreateObject("panel" + std::to_string(i));
        parent->transform().SetPosition({static_cast<float>(i), 1, 0});
        auto* a = scenes.CreateObject("a", &parent->transform());
        auto* b = scenes.CreateObject("b", &parent->transform());
        b->AddComponent<Group>();
        // The previous round left this true; the first move has to be a world one again.
        p.isLocal = false;
        engine::Tweens::MoveTo(a, {5, 5, 0}, p);
        engine::Tweens::RotateTo(b, {0, 0, 90}, p);
        p.isLocal = true;
        engine::Tweens::MoveTo(b, {1, 2, 0}, p);
        engine::Tweens::ScaleTo(parent, glm::vec3(2.0f), p);
        // Odd rounds fade and even ones run a value tween, 20 of each, which brings every round to
        // five.
        if (i % 2) engine::Tweens::FadeTo(b, 0.0f, p);
        else engine::Tweens::ValueTo(a, {0, 0}, {1, 1}, p, [&sink](const glm::vec2& v) { sink += v.x; });
    }
    // Guards the workload: 40 rounds of five. After an error the loop below runs no iterations.
    if (engine::Tweens::Count() != 200) state.SkipWithError("expected 200 tweens");
    for (auto _ : state) {
        system.Step(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(sink);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_FrameOf200Tweens)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
