#pragma once

namespace engine {

// Registers the rendering components (MeshRenderer, Camera, Light, RenderSettings, SmoothFollow
// and the demo scene's DemoClickText) and the last frame's counts as statics of Camera.
void RegisterRenderComponents();

}  // namespace engine
