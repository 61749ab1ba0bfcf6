#pragma once

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace testsupport {

// A clean engine, a fresh data directory and settings store per test; frames stepped by hand.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames of 1/60 s (or the given delta).
    void Frames(int n, float dt = 1.0f / 60.0f);
    void Seconds(float s, float dt = 1.0f / 60.0f);

    std::filesystem::path dataDir;
    std::unique_ptr<engine::SettingsStore> store;
};

}  // namespace testsupport
