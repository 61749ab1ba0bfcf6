#pragma once

namespace engine {

// Registers the rendering components (MeshRenderer, Camera, Light, RenderSettings and the demo
// scene's DemoClickText), the last frame's counts as statics of Camera, and the scenario
// commands "screenshot FILE" and "render stats".
void RegisterRenderComponents();

}  // namespace engine
