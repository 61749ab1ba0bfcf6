/*
 * Prepares a spawner test in which the track pieces are small JSON files written by the test
 * itself. SetUp saves the asset roots and resets the shared random, time and template state, and
 * TearDown puts the roots back. In between, a test writes pieces with Piece and UseAssets, then
 * passes their names to MakeSpawner, which turns them into template references. UseAssets has to
 * come before the first frame, because the spawner sets itself up then and needs to find its
 * templates.
 */
#pragma once

#include "engine/platform/AssetFiles.h"
#include "RunFixture.h"

#include "engine/core/Random.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenSystem.h"
#include "game/gameplay/SpawnPlatforms.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gameplaytest {

// A run without a hero controller: a plain "Player" object moved by hand, tweens, and piece
// templates written to an asset folder of the test's own, looked up before the game's.
class TrackFixture : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The roots are global, so they are kept here for TearDown; otherwise the folder set by
        // UseAssets would still be searched in the next test.
        savedRoots_ = engine::AssetFiles::roots();
        engine::SceneLoader::ClearCache();
        // With a fixed seed, draws from engine::Random repeat from run to run.
        engine::Random::Seed(7);
        engine::Time::SetTimeScale(1.0f);
        tweens = std::make_unique<engine::TweenSystem>();
    }
    void TearDown() override {
        RunFixture::TearDown();
        // Released after the base class has torn down, so the tween system still exists while the
        // run is being dismantled.
        tweens.reset();
        engine::AssetFiles::SetRoots(savedRoots_);
        engine::SceneLoader::ClearCache();
        engine::Time::SetTimeScale(1.0f);
    }

    void UseAssets(const std::map<std::string, std::string>& files) {
        const auto root = dataDir / "assets";
        for (const auto& [path, text] : files) {
            const auto file = root / path;
            // An ofstream does not create missing folders, so the parent must exist first. The
            // unnamed stream closes at the end of its statement, which puts the text on disk
            // before the loader looks for it.
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        engine::AssetFiles::SetRoots({root, JETSTRIDE_ASSET_DIR});
        engine::SceneLoader::ClearCache();
    }

    // A piece template "Pieces/<name>" whose root is called <name>.
    static std::pair<std::string, std::string> Piece(const std::string& name, int length) {
        // Piece("A", 20) gives the path "Pieces/A.json" and a root called A of length 20. The name
        // is pasted in unescaped, so it must not contain quotes or backslashes.
        return {"Pieces/" + name + ".json", R"({"name": ")" + name + R"(", "components": [{"type": "PrefabSize", "length": )" +
                                                std::to_string(length) + "}]}"};
    }
    // References carry no extension: the file "Pieces/A.json" is looked up as "Pieces/A".
    static engine::TemplateRef Ref(const std::string& name) { return {"Pieces/" + name}; }

    engine::Transform* MakePlayer(float x = 0.0f) {
        engine::GameObject* g = engine::SceneManager::Instance().CreateObject("Player");
        g->transform().SetPosition({x, 0.0f, 0.0f});
        return &g->transform();
    }
    static void MoveTo(engine::Transform* t, float x) { t->SetPosition({x, t->position().y, t->position().z}); }

    // A spawner as a stage sets it up (the set-up itself runs in the first frame).
    game::SpawnPlatforms* MakeSpawner(engine::Transform* hero, const std::string& first, const std::string& second,
                                      const std::vector<std::string>& pieces, int alive, float gap = 0.0f) {
        auto* s = engine::SceneManager::Instance().CreateObject("TrackSpawner")->AddComponent<game::SpawnPlatforms>();
        s->player = hero;
        s->first = Ref(first);
        s->second = Ref(second);
        for (const auto& p : pieces) s->levelPieces.push_back(Ref(p));
        s->activePartsNumber = alive;
        s->distanceBetweenParts = gap;
        return s;
    }

    static std::vector<std::string> Names(const game::SpawnPlatforms& s) {
        std::vector<std::string> out;
        // A part that no longer exists keeps its place in the list as "<gone>", so the positions
        // of the others still match the expected order.
        for (const auto& p : s.activeParts) out.push_back(p ? p->name : "<gone>");
        return out;
    }

    std::unique_ptr<engine::TweenSystem> tweens;

private:
    std::vector<std::filesystem::path> savedRoots_;
};

}  // namespace gameplaytest
