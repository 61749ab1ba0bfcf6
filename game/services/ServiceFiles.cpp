/*
 * Keeps small JSON files and logs in the folder of the current settings store, with no state held
 * between calls. ReadObject gives an empty object when a file is absent, unreadable or not a JSON
 * object, so callers can look up keys without checking first. WriteObject builds the new content
 * beside the target and swaps it in by a rename, returning false when a step fails.
 */
#include "game/services/ServiceFiles.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/services/AppendLog.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace game {

std::filesystem::path ServiceFiles::DataDir() {
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store || store->file().empty()) return {};
    return store->file().parent_path();
}

nlohmann::json ServiceFiles::ReadObject(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Error("cannot read {}, starting empty", file.string());
        return nlohmann::json::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a parse error gives a discarded value, which is not an object. The
    // check below thus catches broken text, an empty file and valid JSON of another kind, such as
    // [1].
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        // Kept aside for a look; the next write starts a fresh file.
        std::filesystem::path aside = file;
        aside += ".corrupt";
        in.close();
        std::filesystem::rename(file, aside, ec);
        engine::Log::Error("{} is corrupt, starting empty", file.string());
        return nlohmann::json::object();
    }
    return j;
}

bool ServiceFiles::WriteObject(const std::filesystem::path& file, const nlohmann::json& value) {
    if (file.empty()) return false;
    // A temporary name of its own, so that no other writer's half-written file is renamed
    // over this one.
    std::string pattern = file.string() + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        engine::Log::Error("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    const std::filesystem::path temp = pattern;
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw out
    // of dump.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    // mkstemp gives access to the owner alone, and the rename carries the mode over to the final
    // file.
    bool written = fchmod(fd, 0644) == 0;
    // One write may take fewer bytes than asked: of 5000, a first call taking 4096 leaves 904 for
    // the next pass.
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    // On disk before the rename, so that a power cut leaves the old file or the whole new one.
    written = fsync(fd) == 0 && written;
    // close stands left of && so that the descriptor is released even after an earlier failure.
    written = close(fd) == 0 && written;
    std::error_code ec;
    if (!written) {
        engine::Log::Error("cannot write {}", file.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        engine::Log::Error("cannot write {}: {}", file.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool ServiceFiles::AppendLine(const std::filesystem::path& file, const std::string& line, uintmax_t rotateAt) {
    return AppendLog(file, rotateAt).Append(line);
}

std::string ServiceFiles::UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace game
