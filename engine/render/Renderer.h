#pragma once

#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiRenderer.h"

#include <string>

namespace engine {

// Draws a whole frame into the current GL context: every enabled camera by depth, then the
// canvases on top. Create it only in windowed runs, with the context current.
class Renderer {
public:
    // Loads the GL entry points and builds the shaders; false with the reason.
    bool Init(std::string& error);
    void DrawFrame();
    // Uploads what the current scene will draw (textures, font atlases), inactive objects too,
    // so the first frame that shows it does not pay for them.
    void Preload();

    TextureCache& textures() { return textures_; }
    const UiRenderer& ui() const { return ui_; }
    // What the last frame drew.
    static RenderStats& stats();

    // The warm-up draws (one a frame, after the first frames): every 3D state, particles last.
    static constexpr int kWarmUpSteps = SceneRenderer::kWarmUpSteps + 1;
    // A quarter second at 60 frames a second: start-up draws its first screens undisturbed.
    static constexpr int kWarmUpAfterFrames = 15;

private:
    // The driver's first-use work for one 3D draw state, off screen.
    void WarmUp(int step);

    SceneRenderer scene_;
    ParticleRenderer particles_;
    UiRenderer ui_;
    TextureCache textures_;
    bool warnedNoCamera_ = false;
    int framesDrawn_ = 0;
    int warmUpStep_ = 0;
};

}  // namespace engine
