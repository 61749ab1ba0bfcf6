#include "engine/app/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

void Setup() {
    static bool once = [] {
        engine::Log::Init({}, true);
        engine::RegisterEngineComponents();
        return true;
    }();
    (void)once;
}

engine::RectTransform& RectOf(engine::GameObject* g) { return dynamic_cast<engine::RectTransform&>(g->transform()); }

// A menu of 300 elements: 2 canvases, 30 panels (with groups) of 9 elements, a third of them
// buttons with a label, a few stretched backgrounds.
void BuildMenu() {
    auto& sm = engine::SceneManager::Instance();
    int made = 0;
    for (int c = 0; c < 2; ++c) {
        auto* canvas = sm.CreateObject("Canvas" + std::to_string(c), nullptr, true);
        canvas->AddComponent<engine::Canvas>()->sortingOrder = c;
        ++made;
        auto* bg = sm.CreateObject("Background", &canvas->transform(), true);
        RectOf(bg).SetAnchors({0, 0}, {1, 1});
        RectOf(bg).SetSizeDelta({0, 0});
        bg->AddComponent<engine::Image>();
        ++made;
    }
    for (int p = 0; made < 300; ++p) {
        auto* canvas = sm.Find("Canvas" + std::to_string(p % 2));
        auto* panel = sm.CreateObject("Panel" + std::to_string(p), &canvas->transform(), true);
        RectOf(panel).SetAnchoredPosition({static_cast<float>(p * 37 % 1400 - 700), static_cast<float>(p * 53 % 800 - 400)});
        RectOf(panel).SetSizeDelta({400, 300});
        panel->AddComponent<engine::Image>()->shape = engine::ImageShape::RoundedBox;
        panel->AddComponent<engine::CanvasGroup>()->alphaValue = 0.9f;
        ++made;
        for (int e = 0; e < 9 && made < 300; ++e) {
            auto* item = sm.CreateObject("Item" + std::to_string(e), &panel->transform(), true);
            RectOf(item).SetAnchors({0, 1}, {0, 1});
            RectOf(item).SetPivot({0, 1});
            RectOf(item).SetAnchoredPosition({10.0f + static_cast<float>(e % 3) * 130.0f, -10.0f - static_cast<float>(e / 3) * 95.0f});
            RectOf(item).SetSizeDelta({120, 85});
            item->AddComponent<engine::Image>();
            ++made;
            if (e % 3 == 0 && made < 300) {
                item->AddComponent<engine::Button>();
                auto* label = sm.CreateObject("Label", &item->transform(), true);
                RectOf(label).SetAnchors({0, 0}, {1, 1});
                RectOf(label).SetSizeDelta({0, 0});
                auto* text = label->AddComponent<engine::Text>();
                text->text = "Play";
                text->raycastTarget = false;
                ++made;
            }
        }
    }
}

const glm::vec2 kPoints[] = {{960, 540}, {100, 900}, {1500, 200}, {1919, 0}};

// A fresh engine with the UI system and the menu, gone again at the end.
struct Menu {
    Menu() {
        Setup();
        engine::Engine::Reset();
        ui.emplace();
        BuildMenu();
    }
    ~Menu() {
        ui.reset();
        engine::Engine::Reset();
    }
    std::optional<engine::UiSystem> ui;
};

// Layout of the whole tree from scratch and a hit test, as a pointer event costs when
// something in the UI changed since the last layout.
void BM_LayoutAndHitTest300Elements(benchmark::State& state) {
    Menu menu;
    engine::UiSystem& ui = *menu.ui;
    size_t i = 0;
    state.counters["elements"] = static_cast<double>(ui.Layout().size());
    for (auto _ : state) {
        ui.Invalidate();
        engine::GameObject* hit = ui.Raycast(kPoints[i++ % 4]);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_LayoutAndHitTest300Elements)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same when nothing changed: the layout only checks that what it read is as it was (every
// drawn frame of a still menu pays this).
void BM_UnchangedLayoutAndHitTest300Elements(benchmark::State& state) {
    Menu menu;
    engine::UiSystem& ui = *menu.ui;
    size_t i = 0;
    ui.Layout();
    const uint64_t before = ui.layoutCount();
    for (auto _ : state) {
        engine::GameObject* hit = ui.Raycast(kPoints[i++ % 4]);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["layouts"] = static_cast<double>(ui.layoutCount() - before);
}
BENCHMARK(BM_UnchangedLayoutAndHitTest300Elements)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// One element moves each time: the check runs until it meets the change, then all is laid out.
void BM_LayoutAfterOneMove300Elements(benchmark::State& state) {
    Menu menu;
    engine::UiSystem& ui = *menu.ui;
    auto& moved = RectOf(engine::SceneManager::Instance().Find("Panel7"));
    float x = 0.0f;
    ui.Layout();
    for (auto _ : state) {
        moved.SetAnchoredPosition({x, 0.0f});
        x = x > 100.0f ? 0.0f : x + 1.0f;
        benchmark::DoNotOptimize(ui.Layout().data());
    }
}
BENCHMARK(BM_LayoutAfterOneMove300Elements)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
