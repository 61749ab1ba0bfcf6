#pragma once

#include "bench/HeadlessGame.h"
#include "engine/render/RenderSystem.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace benchsupport {

// The game's systems with a window and the renderer, as a windowed run has them: under Xvfb, or
// SDL's offscreen driver when there is no display. Frames keep the fixed 1/60 s of game time;
// each is drawn and presented as the app's loop does.
struct WindowedGame : HeadlessGame {
    std::unique_ptr<engine::Platform> window;
    engine::RenderSystem render;
    std::string error;

    explicit WindowedGame(const std::string& name, bool gles = false) : HeadlessGame(name) {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = engine::CreateSdlPlatform({"bench", 1280, 720, false, gles}, error);
        if (!window) return;
        engine::Platform::SetCurrent(window.get());
        engine::Engine::Get().renderEnabled = true;
        engine::Engine::Get().AddSystem(&render);
    }
    ~WindowedGame() {
        engine::SceneManager::Instance().Clear();
        engine::Engine::Reset();
        engine::Engine::Get().RemoveSystem(&render);
        engine::Engine::Get().renderEnabled = false;
        engine::Platform::SetCurrent(&platform);
    }
    bool ok() const { return window != nullptr; }

    // One drawn frame; its wall time in milliseconds.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        window->PollEvents();
        engine::Input::BeginFrame();
        window->BeginDraw();
        engine::Engine::Get().Step(kFrame);
        window->Present();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

}  // namespace benchsupport
