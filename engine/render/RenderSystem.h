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

    // Writes the next drawn frame to `file` (the scenario command "screenshot").
    static void RequestScreenshot(const std::string& file);

private:
    static std::vector<std::string>& PendingScreenshots();

    std::unique_ptr<Renderer> renderer_;
    bool failed_ = false;
};

}  // namespace engine
