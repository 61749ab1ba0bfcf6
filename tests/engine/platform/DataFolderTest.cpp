/*
 * Checks the order in which the data folder is chosen: an explicit folder, then XDG_DATA_HOME,
 * then the platform's own place under HOME. The environment is changed through scoped EnvVar
 * objects, so that each value is undone when its block ends.
 */
#include "engine/platform/DataFolder.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::DataFolder;

// Sets an environment variable for one test, restoring it afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied at once, because the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public testsupport::EngineFixture {};

TEST_F(DataFolderTest, TheGivenFolderWinsThenXdgThenThePlatformFolder) {
    EnvVar home("HOME", (dataDir / "home").string());
    {
        EnvVar xdg("XDG_DATA_HOME", (dataDir / "xdg").string());
        EXPECT_EQ(DataFolder::Choose(dataDir / "given", "someapp"), dataDir / "given");
        EXPECT_EQ(DataFolder::Choose({}, "someapp"), dataDir / "xdg/someapp");
    }
    // SDL's pref path: under HOME on a desktop, made if missing.
    for (const std::optional<std::string>& empty : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        // Unset and set-but-empty must both fall through to the platform folder.
        EnvVar xdg("XDG_DATA_HOME", empty);
        const fs::path chosen = DataFolder::Choose({}, "someapp");
        EXPECT_EQ(chosen, dataDir / "home/.local/share/someapp");
        EXPECT_TRUE(fs::is_directory(chosen));
    }
}

}  // namespace
