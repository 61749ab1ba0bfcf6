/*
 * Claims a directory with an flock on a file inside it, without waiting. The constructor does the
 * whole job and leaves the outcome in state_ and error_; closing the descriptor in the destructor
 * gives up the claim, while the file stays.
 */
#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

DataDirLock::DataDirLock(const std::filesystem::path& dir) {
    std::error_code ec;
    // A failure here is not checked, as the open below then fails and reports it.
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / kFileName).string();
    // Close-on-exec, so that a program the game starts (a link opener) does not keep it.
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock needs no write access, so an existing file that is only readable can still be locked.
    if (fd_ < 0) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = "cannot open " + file + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        state_ = State::Held;
        return;
    }
    // Saved at once, because close may overwrite errno.
    const int why = errno;
    close(fd_);
    fd_ = -1;
    if (why == EWOULDBLOCK) {
        state_ = State::InUse;
        error_ = "the data directory " + dir.string() + " is in use by another jetstride process";
    } else {
        error_ = "cannot lock " + file + ": " + std::strerror(why);
    }
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine
