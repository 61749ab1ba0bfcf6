#pragma once

#include "engine/app/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/HeapSettings.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/shell/GameOptions.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include <unistd.h>

namespace benchsupport {

// CPU time of the calling thread, in seconds: what a frame costs, whatever else runs.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game's systems on a fresh engine and a fresh data folder, headless, as the app runs them.
struct HeadlessGame {
    static constexpr float kFrame = 1.0f / 60.0f;

    std::filesystem::path dir;
    std::unique_ptr<engine::SettingsStore> store;
    engine::HeadlessPlatform platform;
    engine::UiSystem ui;
    engine::TweenSystem tweens;
    engine::PhysicsSystem physics;
    engine::AudioSystem audio{engine::AudioSystem::Mode::Null};

    explicit HeadlessGame(const std::string& name)
        // The process id keeps benchmarks run side by side out of each other's folders.
        : dir(std::filesystem::temp_directory_path() / ("jetstride-" + name + "-" + std::to_string(getpid()))) {
        static bool once = [] {
            // The heap as jetstride sets it at start.
            engine::HeapSettings::KeepFreedMemory();
            engine::Log::Init({}, true);
            engine::RegisterEngineComponents();
            game::RegisterGameComponents();
            engine::AssetFiles::SetRoots({JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
            std::string layers, error;
            if (engine::AssetFiles::Read("config/layers.json", layers, error))
                engine::Layers::Load(layers, "config/layers.json");
            return true;
        }();
        (void)once;
        engine::Engine::Reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = std::make_unique<engine::SettingsStore>(dir / "prefs.db");
        engine::SettingsStore::SetCurrent(store.get());
        engine::Platform::SetCurrent(&platform);
        engine::Screen::Set(1920, 1080);
        engine::Random::Seed(1);
        engine::Time::Reset();
        engine::Engine::Get().renderEnabled = false;
        engine::Engine::Get().AddSystem(&ui);
        engine::Engine::Get().AddSystem(&tweens);
        engine::Engine::Get().AddSystem(&physics);
        engine::Engine::Get().AddSystem(&audio);
    }
    ~HeadlessGame() {
        game::GameOptions::Current() = {};
        engine::SceneManager::Instance().Clear();
        engine::Engine::Reset();
        engine::Engine::Get().RemoveSystem(&audio);
        engine::Engine::Get().RemoveSystem(&physics);
        engine::Engine::Get().RemoveSystem(&tweens);
        engine::Engine::Get().RemoveSystem(&ui);
        engine::Platform::SetCurrent(nullptr);
        engine::SettingsStore::SetCurrent(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Boots as `jetstride --headless --level N --autoplay --no-death` does; the options are
    // cleared again with the game.
    void LaunchLevelOnAutopilot(int level) {
        auto& options = game::GameOptions::Current();
        options.level = level;
        options.autoplay = true;
        options.noDeath = true;
        // A reset drops every scene-loaded listener: install the launcher and the autopilot anew.
        game::LevelLauncher::Install();
        game::Autopilot::Install();
        engine::SceneManager::Instance().LoadSceneNow("TitleScreen");
    }

    // As a fresh process: no template or clip read by a game before in this one.
    static void ForgetReadAssets() {
        engine::SceneLoader::ClearCache();
        engine::SceneLoader::FreeReleased(std::numeric_limits<int>::max());
        engine::AudioClip::ClearCache();
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Input::BeginFrame();
            engine::Engine::Get().Step(kFrame);
        }
    }
};

}  // namespace benchsupport
