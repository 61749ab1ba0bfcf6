#pragma once

namespace engine {

// `screenshot FILE`: a PNG of the next drawn frame (a warning in a headless run);
// `render stats`: a log line with the last frame's draw calls, batches, instances and triangles.
void RegisterRenderScenarioCommands();

}  // namespace engine
