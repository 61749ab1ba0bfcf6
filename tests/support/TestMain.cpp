#include "engine/core/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::Init({}, true);
    engine::AssetFiles::SetRoots({JETSTRIDE_TEST_ASSET_DIR, JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR});
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    return RUN_ALL_TESTS();
}
