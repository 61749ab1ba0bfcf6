#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

// A file that lines are appended to, kept open between lines. A file moved or deleted by
// someone else is opened anew at the next line, so no line goes to a file nobody sees.
class AppendLog {
public:
    // With `rotateAt`, a file that would grow past that many bytes is first renamed to
    // "<name>.1" (replacing the older one) and a fresh one started.
    explicit AppendLog(std::filesystem::path file, uintmax_t rotateAt = 0);
    ~AppendLog();
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;

    // Opens (creating) the file now rather than at the first line.
    bool Open();
    bool Append(const std::string& line);

    const std::filesystem::path& file() const { return file_; }

private:
    void Close();

    std::filesystem::path file_;
    uintmax_t rotateAt_ = 0;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace game
