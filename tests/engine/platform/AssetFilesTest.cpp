/*
 * Checks how a relative asset path is looked up across an ordered list of folders, with an
 * optional override folder tried first. The fixture lays out small files under the test's data
 * directory, and each test picks its own roots with SetRoots before it reads. The roots are static
 * state, so they are saved in SetUp and put back in TearDown.
 */
#include "engine/platform/AssetFiles.h"

#include "engine/core/Log.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::AssetFiles;

// Two built-in folders and an override folder under the test's data directory.
class AssetFilesTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = AssetFiles::roots();
        for (const char* d : {"base/config", "extra/Sounds", "mod/config"}) fs::create_directories(dataDir / d);
        Write("base/config/a.json", "base a");
        Write("base/config/b.json", "base b");
        // The explicit length of 7 keeps the embedded zero byte; built from the bare literal, the
        // string would end after the four letters.
        Write("extra/Sounds/c.wav", std::string("RIFF\0\1\2", 7));
        Write("mod/config/a.json", "mod a");
        engine::Log::ClearCapture();
    }
    void TearDown() override {
        AssetFiles::SetRoots(saved_);
        EngineFixture::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dataDir / relative, std::ios::binary) << text;
    }
    // Folds both outcomes into one string, so a single comparison checks either the bytes or the
    // error message.
    std::string Read(const std::string& relative) {
        std::string bytes, error;
        return AssetFiles::Read(relative, bytes, error) ? bytes : "error: " + error;
    }

    std::vector<fs::path> saved_;
};

TEST_F(AssetFilesTest, TheFirstFolderThatHasAFileServesIt) {
    AssetFiles::SetRoots({dataDir / "base", dataDir / "extra"});
    EXPECT_EQ(Read("config/a.json"), "base a");
    EXPECT_EQ(Read("Sounds/c.wav"), std::string("RIFF\0\1\2", 7));
    EXPECT_EQ(AssetFiles::Find("Sounds/c.wav"), dataDir / "extra/Sounds/c.wav");
    EXPECT_EQ(Read("config/none.json"), "error: config/none.json is in no asset folder");
    // Folders are not files.
    EXPECT_FALSE(AssetFiles::Exists("config"));
}

TEST_F(AssetFilesTest, PathsThatLeaveTheFoldersAreRefused) {
    AssetFiles::SetRoots({dataDir / "base/config"});
    Write("secret.txt", "outside");
    // From base/config, ../../secret.txt names the very file written above, so a lookup that
    // merely joined the paths would find it.
    for (const char* path : {"../secret.txt", "../../secret.txt", "a/../../secret.txt", "/etc/passwd", ""})
        EXPECT_FALSE(AssetFiles::Exists(path)) << path;
    EXPECT_TRUE(AssetFiles::Exists("a.json"));
}

TEST_F(AssetFilesTest, AnOverrideWinsAndTheLogNamesWhereItsMissingFilesCameFrom) {
    AssetFiles::SetRoots({dataDir / "base", dataDir / "extra"}, dataDir / "mod");
    EXPECT_EQ(AssetFiles::roots().front(), dataDir / "mod");
    EXPECT_EQ(Read("config/a.json"), "mod a");
    EXPECT_FALSE(engine::Log::Contains("is not in the override folder"));

    EXPECT_EQ(Read("config/b.json"), "base b");
    // Read twice on purpose: the count of 1 below shows that a fallback is logged once per file,
    // not once per read.
    EXPECT_EQ(Read("config/b.json"), "base b");
    EXPECT_EQ(engine::Log::Count("assets: config/b.json is not in the override folder " + (dataDir / "mod").string() +
                                 "; read from " + (dataDir / "base").string()),
              1u);
    EXPECT_EQ(Read("Sounds/c.wav").size(), 7u);
    EXPECT_TRUE(engine::Log::Contains("Sounds/c.wav is not in the override folder"));
    // Without an override nothing is said.
    engine::Log::ClearCapture();
    AssetFiles::SetRoots({dataDir / "base"});
    EXPECT_EQ(Read("config/b.json"), "base b");
    EXPECT_FALSE(engine::Log::Contains("override"));
}

TEST_F(AssetFilesTest, NewFoldersStartANewGeneration) {
    const auto before = AssetFiles::generation();
    AssetFiles::SetRoots({dataDir / "base"});
    // Compared only for being different, so the test does not depend on how the number advances.
    EXPECT_NE(AssetFiles::generation(), before);
}

}  // namespace
