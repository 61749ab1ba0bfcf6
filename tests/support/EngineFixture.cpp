/*
 * Gives each test a reset engine and its own settings store in a uniquely named temporary
 * directory, and steps frames in order: input, focus, then engine.
 */
#include "support/EngineFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppFocus.h"

#include <cmath>
#include <random>

namespace testsupport {

void EngineFixture::SetUp() {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::AppFocus::Reset();
    engine::Log::ClearCapture();
    std::random_device rd;
    dataDir = std::filesystem::temp_directory_path() /
              ("jetstride-test-" + std::to_string(rd()) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dataDir);
    store = std::make_unique<engine::SettingsStore>(dataDir / "prefs.db");
    engine::SettingsStore::SetCurrent(store.get());
}

void EngineFixture::TearDown() {
    engine::Engine::Reset();
    // SetCurrent was given a raw pointer, so it is cleared before the store is destroyed.
    engine::SettingsStore::SetCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void EngineFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        engine::Input::BeginFrame();
        engine::AppFocus::BeginFrame();
        engine::Engine::Get().Step(dt);
    }
}

// Rounds because a float quotient can land just under a whole number: 0.1 s at 1/60 s must give 6
// frames.
void EngineFixture::Seconds(float s, float dt) { Frames(static_cast<int>(std::lround(s / dt)), dt); }

}  // namespace testsupport
