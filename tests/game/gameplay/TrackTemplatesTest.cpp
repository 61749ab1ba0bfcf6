// Every track, scenery and effect template of the game copied from its prepared form and from
// its JSON: the same objects with the same fields, and the same lines logged.

#include "StageFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StagedCopy.h"
#include "support/SceneDump.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test makes the same template by two routes and compares the results. Copy returns one
// instance as its dump plus the log lines written while it was made, and destroys the instance
// before returning.
class TrackTemplatesTest : public gameplaytest::StageFixture {
protected:
    void TearDown() override {
        // Copy leaves this global switch as it last set it, and a failed assertion can end a test
        // while it is off. Later tests need it on again.
        engine::SceneLoader::usePreparedTemplates() = true;
        StageFixture::TearDown();
    }
    // Template paths under the game's asset folders `folders`.
    static std::vector<std::string> TemplatesIn(std::initializer_list<const char*> folders) {
        std::vector<std::string> out;
        for (const std::filesystem::path& root : engine::AssetFiles::roots())
            for (const char* folder : folders) {
                // A root need not hold each of the folders, and the iterator would throw on a
                // missing one.
                if (!std::filesystem::is_directory(root / folder)) continue;
                for (const auto& e : std::filesystem::recursive_directory_iterator(root / folder))
                    if (e.is_regular_file() && e.path().extension() == ".json")
                        out.push_back(std::filesystem::relative(e.path(), root).replace_extension().generic_string());
            }
        std::sort(out.begin(), out.end());
        // A template found under two roots yields the same relative path twice. unique drops
        // neighbouring duplicates, so the sort has to come first.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    static std::pair<std::string, std::vector<std::string>> Copy(const std::string& path, bool prepared) {
        engine::SceneLoader::usePreparedTemplates() = prepared;
        // Earlier lines are dropped so that the captured ones belong to this copy alone.
        engine::Log::ClearCapture();
        engine::GameObject* g = engine::SceneManager::Instance().Instantiate(path);
        std::pair<std::string, std::vector<std::string>> out{testsupport::Dump(g), {}};
        for (const auto& line : engine::Log::Captured()) out.second.push_back(line.text);
        engine::Engine::Get().DestroyImmediate(g);
        return out;
    }
};

TEST_F(TrackTemplatesTest, APreparedCopyOfEachTemplateEqualsOneBuiltFromItsJson) {
    const std::vector<std::string> paths = TemplatesIn({"Pieces", "Decor", "Effects"});
    // Without a lower bound, a wrong asset folder would give an empty list and the loop would pass
    // having compared nothing.
    ASSERT_GE(paths.size(), 30u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto fromJson = Copy(path, false);
        // Two empty dumps would be equal, so the reference side must have content.
        ASSERT_FALSE(fromJson.first.empty());
        const uint64_t before = engine::SceneLoader::preparedCopies();
        const auto prepared = Copy(path, true);
        // The counter must rise by exactly one. If the loader had quietly built from JSON again,
        // the two sides would match without the prepared form being tested.
        EXPECT_EQ(engine::SceneLoader::preparedCopies(), before + 1);
        EXPECT_EQ(prepared.first, fromJson.first);
        EXPECT_EQ(prepared.second, fromJson.second);
    }
}

TEST_F(TrackTemplatesTest, EachTrackAndScenePieceBuiltAheadInSlicesIsTheCopyInstantiateMakes) {
    for (const std::string& path : TemplatesIn({"Pieces", "Decor"})) {
        SCOPED_TRACE(path);
        const auto atOnce = Copy(path, true);
        // Clears the lines left by Copy, so the emptiness check below speaks for the staged build
        // alone.
        engine::Log::ClearCapture();
        // The copy is advanced in portions of 7 until it reports itself complete, and then Place
        // hands over the finished object. The result must not show that the work was split.
        engine::StagedCopy ahead(path);
        while (!ahead.complete()) ahead.Advance(7);
        engine::GameObject* placed = nullptr;
        ASSERT_TRUE(ahead.Place(nullptr, placed));
        EXPECT_EQ(testsupport::Dump(placed), atOnce.first);
        EXPECT_TRUE(engine::Log::Captured().empty());
        engine::Engine::Get().DestroyImmediate(placed);
    }
}

}  // namespace
