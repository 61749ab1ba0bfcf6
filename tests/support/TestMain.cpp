#include "engine/app/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#ifdef JETSTRIDE_TESTS_WITH_GAME
#include "game/GameComponents.h"
#endif

#include <gtest/gtest.h>

// Built twice: engine tests register the engine's components only, game tests the game's too.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::Init({}, true);
    engine::Log::StartCapture();
    engine::AssetFiles::SetRoots({JETSTRIDE_TEST_ASSET_DIR, JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
    engine::RegisterEngineComponents();
#ifdef JETSTRIDE_TESTS_WITH_GAME
    game::RegisterGameComponents();
#endif
    return RUN_ALL_TESTS();
}
