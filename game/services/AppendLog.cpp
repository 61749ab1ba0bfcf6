/*
 * Keeps one descriptor on a file and appends whole lines to it. Append first compares the path
 * with the open descriptor, then rotates a file that would grow too large, and opens and writes
 * last. Open supplies the device and inode numbers which that comparison needs.
 */
#include "game/services/AppendLog.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace game {

AppendLog::AppendLog(std::filesystem::path file, uintmax_t rotateAt) : file_(std::move(file)), rotateAt_(rotateAt) {}

AppendLog::~AppendLog() { Close(); }

void AppendLog::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool AppendLog::Open() {
    if (file_.empty()) return false;
    Close();
    fd_ = open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat st {};
    // fstat asks about the descriptor, so the numbers kept belong to the file opened even if the
    // path changes meanwhile.
    if (fd_ < 0 || fstat(fd_, &st) != 0) {
        Close();
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool AppendLog::Append(const std::string& line) {
    if (file_.empty()) return false;
    struct stat st {};
    const bool exists = stat(file_.c_str(), &st) == 0;
    if (fd_ >= 0 && (!exists || st.st_dev != device_ || st.st_ino != inode_)) Close();
    // The 1 counts the newline. With a limit of 100 and 90 bytes in the file, a 9-character line
    // fits exactly; a 10-character line makes 101 and rotates.
    if (exists && rotateAt_ > 0 && static_cast<uintmax_t>(st.st_size) + line.size() + 1 > rotateAt_) {
        // One older generation is kept; the one before it goes.
        std::filesystem::path old = file_;
        old += ".1";
        if (std::rename(file_.c_str(), old.c_str()) != 0)
            engine::Log::Error("cannot rotate {}: {}", file_.string(), std::strerror(errno));
        // An open descriptor follows a renamed file, so without this the line would land in the
        // old generation.
        Close();
    }
    const std::string text = line + '\n';
    bool written = fd_ >= 0 || Open();
    // write may take part of the text, so the loop goes on from `done`; an interrupted call is
    // repeated without moving it.
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    if (!written) {
        engine::Log::Error("cannot write {}", file_.string());
        return false;
    }
    return true;
}

}  // namespace game
