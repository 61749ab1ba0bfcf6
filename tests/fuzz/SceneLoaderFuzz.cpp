/*
 * Builds a scene from arbitrary bytes read as JSON and steps it for one frame, so the loader and
 * the components it creates both meet whatever values the input holds.
 */
#include "engine/app/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Log::Init({}, true);
        engine::AssetFiles::SetRoots({JETSTRIDE_ASSET_DIR});
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SceneManager::Instance().BuildFromJson(text, "fuzz", nullptr);
    engine::Engine::Get().Step(1.0f / 60.0f);
    // The engine is shared between calls, so objects left here would leak into the next input.
    engine::Engine::Reset();
    engine::Log::ClearCapture();
    return 0;
}
