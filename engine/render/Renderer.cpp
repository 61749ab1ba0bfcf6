/*
 * Sequences a frame across the scene, particle and UI renderers, which share one texture cache.
 * DrawFrame runs a pending warm-up step, draws each camera's meshes and particles, then the UI,
 * and publishes the counts. Init has to succeed before the other calls, since it loads the GL
 * functions they use.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

using namespace gl;

RenderStats& Renderer::stats() {
    static RenderStats s;
    return s;
}

bool Renderer::Init(std::string& error) {
    Platform* platform = Platform::Current();
    if (!platform || !platform->windowed()) {
        error = "no window";
        return false;
    }
    std::string missing;
    if (!gl::Load(*platform, missing)) {
        error = "OpenGL function " + missing + " is missing";
        return false;
    }
    // These create GL objects, so they come after gl::Load; the first failure ends the chain with
    // its reason in error.
    if (!scene_.Init(error) || !particles_.Init(error) || !ui_.Init(error)) return false;
    Log::Info("renderer: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void Renderer::DrawFrame() {
    // Counts build up in a local and are copied out at the end, so stats() never shows a
    // half-drawn frame.
    RenderStats frame;
    glViewport(0, 0, Screen::width(), Screen::height());
    // The title's start-up goes first; one warm-up draw a frame after it, so the first frame of
    // a 3D scene does not compile them all at once.
    if (warmUpStep_ < kWarmUpSteps && ++framesDrawn_ > kWarmUpAfterFrames) WarmUp(warmUpStep_++);
    const auto cameras = Camera::allCameras();
    if (cameras.empty() && !warnedNoCamera_) {
        warnedNoCamera_ = true;
        Log::Warning("renderer: no enabled camera, only the canvases are drawn");
    }
    for (Camera* c : cameras) {
        // This must precede the particle pass, which reads the matrices stored here and tests
        // against the depth the meshes wrote.
        scene_.Draw(*c, textures_, frame);
        particles_.Draw(scene_.view(), scene_.projection(), static_cast<uint32_t>(c->cullingMask), frame);
    }
    if (UiSystem* ui = UiSystem::Current()) ui_.Draw(ui->Layout(), textures_, frame);
    stats() = frame;
}

// DrawFrame's counter first exceeds 15 on the 16th call, so step 0 runs then and one more step
// follows on each later frame.
void Renderer::WarmUp(int step) {
    // An empty scissor: the draw runs the driver's work for its state and touches no pixel.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    if (step < SceneRenderer::kWarmUpSteps) scene_.WarmUp(step, textures_);
    else particles_.WarmUp();
    glDisable(GL_SCISSOR_TEST);
    glScissor(0, 0, Screen::width(), Screen::height());
}

void Renderer::Preload() {
    bool regular = false, bold = false;
    SceneManager::Instance().VisitAll([&](GameObject& g) {
        // Get is called for its loading effect; the result is dropped.
        for (MeshRenderer* r : g.GetComponents<MeshRenderer>()) textures_.Get(r->effectiveMaterial().texture);
        for (Image* i : g.GetComponents<Image>())
            if (!i->sprite.empty()) textures_.Get(i->sprite);
        // The conditional yields the flag itself, so each text marks the weight it uses.
        for (Text* t : g.GetComponents<Text>()) (t->bold ? bold : regular) = true;
    });
    if (regular && bold) Font::Prepare();
    ui_.PreloadFonts(regular, bold);
}

}  // namespace engine
