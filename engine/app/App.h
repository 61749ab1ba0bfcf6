#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

class System;
class ScenarioRunner;

struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;
    uint64_t seed = 0;
    long frames = -1;
    std::string scene;
    std::string script;
    std::string logFile;
    std::string screenshot;
    float screenshotAt = 0.5f;
    std::string title = "App";
    // Names the saved-data folder when no dataDir is given.
    std::string appName = "app";
    std::string firstScene;
    // Asset folders in search order, and a folder whose files win over them.
    std::vector<std::filesystem::path> assetRoots;
    std::filesystem::path assetOverride;
    // The app-link schemes that links may open besides http and https; asked once the
    // assets and the store are set up.
    std::function<std::vector<std::string>()> appLinkSchemes;
    // The window's (or the headless screen's) size in pixels; 0 takes the mode's default:
    // 1280 x 720 in a window, the reference 1920 x 1080 headless.
    int width = 0;
    int height = 0;
    Insets safeArea;
    bool fullscreen = false;
    // An OpenGL ES 3.0 context instead of OpenGL 3.3 core.
    bool gles = false;
};

// The app loop: sets up log, store, device and platform, loads the first scene, runs frames
// (headless: a fixed 1/60 s each) beside an optional scenario script.
class App {
public:
    explicit App(AppOptions options);
    ~App();

    // Modules that take part in the frame; the app owns them.
    void AddSystem(std::unique_ptr<System> system);
    // Called after the store and device exist and before the first scene loads.
    std::function<void()> onStarted;

    // Returns the process exit code.
    int Run();

    const AppOptions& options() const { return options_; }

private:
    bool Setup(int& exitCode);
    bool TakeScreenshot(const std::string& file);

    AppOptions options_;
    std::unique_ptr<Platform> platform_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unique_ptr<ScenarioRunner> scenario_;
    struct Services;
    std::unique_ptr<Services> services_;
};

}  // namespace engine
