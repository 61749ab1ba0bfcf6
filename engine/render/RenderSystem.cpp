/*
 * Drives the renderer from the frame loop and captures finished frames. Both entry points go
 * through Ready, and screenshot requests wait in a static list, so making one needs no instance.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"

namespace engine {

std::vector<std::string>& RenderSystem::PendingScreenshots() {
    static std::vector<std::string> files;
    return files;
}

void RenderSystem::RequestScreenshot(const std::string& file) { PendingScreenshots().push_back(file); }

bool RenderSystem::Ready() {
    if (failed_) return false;
    if (!renderer_) {
        renderer_ = std::make_unique<Renderer>();
        std::string error;
        if (!renderer_->Init(error)) {
            Log::Error("renderer: {}", error);
            renderer_.reset();
            // Remembering the failure keeps Init and its log line from repeating every frame.
            failed_ = true;
            return false;
        }
    }
    return true;
}

void RenderSystem::SceneLoaded() {
    if (Ready()) renderer_->Preload();
}

void RenderSystem::Render() {
    if (!Ready()) return;
    renderer_->DrawFrame();
    auto& pending = PendingScreenshots();
    // Capturing after DrawFrame puts this frame in the files.
    for (const std::string& file : pending) Screenshot::Capture(file);
    pending.clear();
}

}  // namespace engine
