/*
 * Adds a screenshot command and a render statistics command to the scenario runner's table; both
 * handlers return true on every path, so neither can fail a script.
 */
#include "engine/testing/RenderScenarioCommands.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/ScenarioRunner.h"

namespace engine {

void RegisterRenderScenarioCommands() {
    ScenarioRunner::Register("screenshot", 1, 1, [](const ScenarioRunner::Line& l, std::string&) {
        if (!Engine::Get().renderEnabled) {
            Log::Warning("screenshot {}: nothing is drawn in a headless run", l.args[0]);
            return true;
        }
        // This is only a request: the picture comes from a later draw, so the script must let a
        // frame pass before the file can exist.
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
