#pragma once

#include "engine/core/System.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The frame module that draws: installed by the app in windowed runs only.
class RenderSystem : public System {
public:
    void Render() override;
    // The new scene's textures go up while the loading cover still hides it.
    void SceneLoaded() override;

    // Writes the next drawn frame to `file` (the scenario command "screenshot").
    static void RequestScreenshot(const std::string& file);
    // nullptr until the first frame or scene load in a window.
    Renderer* renderer() const { return renderer_.get(); }

private:
    static std::vector<std::string>& PendingScreenshots();
    // Creates the renderer on first use; false when it cannot draw.
    bool Ready();

    std::unique_ptr<Renderer> renderer_;
    bool failed_ = false;
};

}  // namespace engine
