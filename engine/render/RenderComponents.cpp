/*
 * Enters the component types into the type registry under fixed names, and attaches five of the
 * renderer's counters to Camera.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DemoClickText.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SmoothFollow.h"

namespace engine {

void RegisterRenderComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<MeshRenderer>("MeshRenderer");
    // The addresses of these counters are handed over, so stats() must keep returning the same
    // object; Renderer::DrawFrame assigns new totals into it instead of replacing it.
    RenderStats& s = Renderer::stats();
    TypeBuilder<Camera>(r.Register<Camera>("Camera"))
        .Static("drawCalls", &s.drawCalls)
        .Static("meshBatches", &s.meshBatches)
        .Static("instances", &s.instances)
        .Static("triangles", &s.triangles)
        .Static("uiDrawCalls", &s.uiDrawCalls);
    r.Register<Light>("Light");
    r.Register<RenderSettings>("RenderSettings");
    r.Register<DemoClickText>("DemoClickText");
    r.Register<SmoothFollow>("SmoothFollow");
}

}  // namespace engine
