/*
 * Checks that a data directory can be claimed by one DataDirLock at a time, and that the claim
 * ends with its owner, whether the object is destroyed or the process is killed. Each test works
 * in a fresh temporary directory that TearDown removes.
 */
#include "engine/platform/DataDirLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using engine::DataDirLock;
using State = engine::DataDirLock::State;

namespace {

class DataDirLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "jetstride-lock-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real directory name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(DataDirLockTest, ASecondClaimOnTheSameDirectoryFailsAndOthersDoNotWait) {
    // Held by pointer so that the claim can be dropped midway through the test.
    auto first = std::make_unique<DataDirLock>(dir_ / "a");
    ASSERT_EQ(first->state(), State::Held) << first->error();
    DataDirLock second(dir_ / "a");
    EXPECT_EQ(second.state(), State::InUse);
    EXPECT_NE(second.error().find("in use by another jetstride process"), std::string::npos) << second.error();
    DataDirLock other(dir_ / "b");
    EXPECT_EQ(other.state(), State::Held) << other.error();

    first.reset();
    DataDirLock third(dir_ / "a");
    EXPECT_EQ(third.state(), State::Held) << "released with its owner";
}

TEST_F(DataDirLockTest, AProcessThatDiesWithoutCleaningUpReleasesIt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DataDirLock lock(dir_);
        const char held = lock.state() == State::Held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // Keeps the child alive, and with it the lock, until the parent kills it; no destructor
        // runs on that path.
        pause();
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has tried its claim, so the parent's own attempt cannot come first.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(DataDirLock(dir_).state(), State::InUse);
    kill(pid, SIGKILL);
    int status = 0;
    // Waits for the child to be gone before claiming again.
    waitpid(pid, &status, 0);
    EXPECT_EQ(DataDirLock(dir_).state(), State::Held);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(DataDirLockTest, ADirectoryWhereNoLockFileCanBeMadeIsUnavailableNotInUse) {
    std::ofstream(dir_ / "plain") << "x";
    // The path is a regular file, so nothing can be created beneath it.
    DataDirLock lock(dir_ / "plain");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_FALSE(lock.error().empty());
}

}  // namespace
