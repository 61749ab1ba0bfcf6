/*
 * Gives UI tests a running engine with a 1920 x 1080 screen and a UI system, along with helpers
 * that build canvases and boxes and run scenario scripts. The fixture owns the UI system and the
 * engine holds a plain pointer to it, so the order of setup and teardown matters.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

// An engine with the UI system installed and a 1920 x 1080 screen.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::Set(1920, 1080);
        ui = std::make_unique<engine::UiSystem>();
        engine::Engine::Get().AddSystem(ui.get());
    }
    void TearDown() override {
        // The UI system stays alive through the base teardown and is taken off the engine before
        // it is destroyed; otherwise the engine would be left with a dangling pointer.
        EngineFixture::TearDown();
        engine::Engine::Get().RemoveSystem(ui.get());
        ui.reset();
        // The screen size is global state, so it is put back in case a test changed it.
        engine::Screen::Set(1920, 1080);
    }

    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* g = engine::SceneManager::Instance().CreateObject(name, nullptr, true);
        g->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return g;
    }

    // A fixed-size element with centred anchors, placed by its centre relative to the parent's centre.
    engine::GameObject* MakeBox(engine::GameObject* parent, const std::string& name, glm::vec2 position,
                                glm::vec2 size, bool image = true) {
        auto* g = engine::SceneManager::Instance().CreateObject(name, &parent->transform(), true);
        auto& rt = RectOf(g);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        if (image) g->AddComponent<engine::Image>();
        return g;
    }

    // The reference cast throws std::bad_cast if the object has a plain transform, so pass only
    // objects created with a rect, as MakeCanvas and MakeBox do.
    static engine::RectTransform& RectOf(engine::GameObject* g) {
        return dynamic_cast<engine::RectTransform&>(g->transform());
    }

    static void ExpectRect(const engine::Rect& r, const engine::Rect& want, const std::string& what) {
        EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
        EXPECT_NEAR(r.width, want.width, 1e-3f) << what;
        EXPECT_NEAR(r.height, want.height, 1e-3f) << what;
    }

    // Runs a scenario script as the app does (commands, then a frame, until it ends).
    bool RunScript(const std::string& script, std::string& failure) {
        engine::ScenarioRunner r;
        if (!r.Parse(script, failure)) return false;
        // The cap turns a script that never ends into a failure instead of a hang. The end is
        // checked before the frame, so input injected by the last commands is not handled unless
        // the script asks for a frame itself.
        for (int guard = 0; guard < 600; ++guard) {
            if (!r.BeforeFrame()) {
                failure = r.failure();
                return false;
            }
            if (r.finished()) return true;
            Frames(1);
        }
        failure = "did not end";
        return false;
    }

    std::unique_ptr<engine::UiSystem> ui;
};

}  // namespace testsupport
