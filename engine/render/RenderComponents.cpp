#include "engine/render/RenderComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DemoClickText.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SmoothFollow.h"
#include "engine/testing/ScenarioRunner.h"

namespace engine {

void RegisterRenderComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<MeshRenderer>("MeshRenderer");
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

    ScenarioRunner::Register("screenshot", 1, 1, [](const ScenarioRunner::Line& l, std::string&) {
        if (!Engine::Get().renderEnabled) {
            Log::Warning("screenshot {}: nothing is drawn in a headless run", l.args[0]);
            return true;
        }
        RenderSystem::RequestScreenshot(l.args[0]);
        return true;
    });
    ScenarioRunner::Register("render stats", 0, 0, [](const ScenarioRunner::Line&, std::string&) {
        const RenderStats& st = Renderer::stats();
        Log::Info("render: {} draw calls ({} mesh batches, {} canvas), {} instances, {} culled, {} triangles, {} particles",
                  st.drawCalls, st.meshBatches, st.uiDrawCalls, st.instances, st.culled, st.triangles, st.particles);
        return true;
    });
}

}  // namespace engine
