#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Claims a data directory for this process: an exclusive lock on a file inside it, held
// until the lock goes or the process ends (the system drops it on a crash too). A second
// claim on the same directory fails at once; other directories are not affected.
class DataDirLock {
public:
    static constexpr const char* kFileName = "jetstride.lock";

    explicit DataDirLock(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Held: this process has the directory. InUse: another process has it. Unavailable: no
    // lock file can be made there (a read-only directory, say), so nobody can hold it.
    enum class State { Held, InUse, Unavailable };
    State state() const { return state_; }
    // What went wrong, for the log.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace engine
