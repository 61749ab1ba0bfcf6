#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/testing/AudioScenarioCommands.h"
#include "engine/testing/RenderScenarioCommands.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/UiScenarioCommands.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Parses a script; one that parses runs its commands against an empty scene for a few
// dozen frames, so every handler sees what the parser let through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Log::Init({}, true);
        engine::ScenarioRunner::RegisterBuiltins();
        engine::RegisterUiScenarioCommands();
        engine::RegisterAudioScenarioCommands();
        engine::RegisterRenderScenarioCommands();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ScenarioRunner runner;
    std::string error;
    if (runner.Parse(text, error)) {
        for (int frame = 0; frame < 64 && !runner.finished() && !runner.quitRequested(); ++frame)
            if (!runner.BeforeFrame()) break;
    }
    engine::Engine::Reset();
    engine::Log::ClearCapture();
    return 0;
}
