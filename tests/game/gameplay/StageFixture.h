/*
 * Adds physics and the game's layer names to the shell fixture, and puts the earlier names back
 * when a test ends.
 */
#pragma once

#include "engine/core/Layers.h"
#include "engine/platform/AssetFiles.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/shell/ShellFixture.h"

#include <array>
#include <memory>
#include <string>

namespace gameplaytest {

// The shell's systems with physics and the game's layer names, as the app loads them: for the
// real stage scenes.
class StageFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Layer names are global, so they are saved before Load replaces them and don't leak into
        // later tests.
        for (int l = 0; l < 32; ++l) savedLayers_[static_cast<size_t>(l)] = engine::Layers::LayerToName(l);
        std::string text, error;
        ASSERT_TRUE(engine::AssetFiles::Read("config/layers.json", text, error)) << error;
        ASSERT_TRUE(engine::Layers::Load(text, "config/layers.json"));
        physics_ = std::make_unique<engine::PhysicsSystem>();
        engine::Engine::Get().AddSystem(physics_.get());
    }
    void TearDown() override {
        ShellFixture::TearDown();
        // The engine was given a plain pointer, so the system is taken out before reset deletes
        // it.
        engine::Engine::Get().RemoveSystem(physics_.get());
        physics_.reset();
        for (int l = 0; l < 32; ++l) engine::Layers::Set(l, savedLayers_[static_cast<size_t>(l)]);
    }

    std::unique_ptr<engine::PhysicsSystem> physics_;

private:
    std::array<std::string, 32> savedLayers_;
};

}  // namespace gameplaytest
