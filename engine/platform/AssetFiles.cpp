/*
 * Finds the file behind a relative asset path in an ordered set of folders and reads it through
 * SDL streams. SetRoots fills the shared state, Find tries the override and then the built-in
 * folders, and Read joins Find to ReadFile. Both whole-file reads end in ReadFileStart, which
 * holds the only read loop.
 */
#include "engine/platform/AssetFiles.h"

#include "engine/core/Log.h"

#include <SDL_rwops.h>

#include <algorithm>
#include <memory>
#include <set>
#include <system_error>

namespace engine {

namespace {

struct Roots {
    std::filesystem::path override;
    std::vector<std::filesystem::path> builtIn;
    uint64_t generation = 0;
    // Asset paths already reported as served around the override.
    std::set<std::string> reported;
};

Roots& R() {
    // Made on first use, so it exists even for a call from another static object's constructor.
    static Roots r;
    return r;
}

using Stream = std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)>;

// A failed open gives a null Stream, for which unique_ptr does not call SDL_RWclose.
Stream Open(const std::filesystem::path& file) { return {SDL_RWFromFile(file.c_str(), "rb"), &SDL_RWclose}; }

bool Safe(const std::string& relative) {
    // A leading slash would make the path absolute, and joining it to a root would then discard
    // the root. Below, whole components are compared: "a/../b" is refused, "a..b" passes.
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    for (const auto& part : std::filesystem::path(relative))
        if (part == "..") return false;
    return true;
}

// A regular file can be opened; a folder cannot (SDL opens folders on some systems).
bool IsFile(const std::filesystem::path& file) {
    Stream s = Open(file);
    std::error_code ec;
    // With an error code, is_directory returns false instead of throwing for a path the file
    // system does not know, such as one inside an app package.
    return s && SDL_RWsize(s.get()) >= 0 && !std::filesystem::is_directory(file, ec);
}

}  // namespace

void AssetFiles::SetRoots(std::vector<std::filesystem::path> builtIn, std::filesystem::path override) {
    Roots& r = R();
    r.builtIn = std::move(builtIn);
    r.override = std::move(override);
    // Forgotten with the old folders, so files missing from a new override are logged again.
    r.reported.clear();
    ++r.generation;
}

std::vector<std::filesystem::path> AssetFiles::roots() {
    std::vector<std::filesystem::path> all;
    if (!R().override.empty()) all.push_back(R().override);
    all.insert(all.end(), R().builtIn.begin(), R().builtIn.end());
    return all;
}

uint64_t AssetFiles::generation() { return R().generation; }

std::filesystem::path AssetFiles::Find(const std::string& relative) {
    if (!Safe(relative)) return {};
    Roots& r = R();
    if (!r.override.empty() && IsFile(r.override / relative)) return r.override / relative;
    for (const auto& root : r.builtIn) {
        auto file = root / relative;
        if (!IsFile(file)) continue;
        // insert reports true only the first time, which limits the log to one line per path.
        if (!r.override.empty() && r.reported.insert(relative).second)
            Log::Info("assets: {} is not in the override folder {}; read from {}", relative, r.override.string(),
                      root.string());
        return file;
    }
    return {};
}

bool AssetFiles::Read(const std::string& relative, std::string& bytes, std::string& error) {
    const auto file = Find(relative);
    // A refused path and a missing file both come back empty and give the same error.
    if (file.empty()) {
        error = relative + " is in no asset folder";
        return false;
    }
    return ReadFile(file, bytes, error);
}

bool AssetFiles::ReadFile(const std::filesystem::path& file, std::string& bytes, std::string& error) {
    int64_t size = 0;
    // No size exceeds npos, so the file is read in full and the head of 0 is not used.
    return ReadFileStart(file, std::string::npos, 0, bytes, size, error);
}

bool AssetFiles::ReadFileStart(const std::filesystem::path& file, size_t whole, size_t head, std::string& bytes,
                               int64_t& size, std::string& error) {
    Stream s = Open(file);
    if (!s) {
        error = "cannot read " + file.string() + ": " + SDL_GetError();
        return false;
    }
    bytes.clear();
    size = SDL_RWsize(s.get());
    // With whole 1000 and head 100, a file of 1000 bytes is read in full and one of 5000 gives its
    // first 100. An unknown size sets no limit.
    const size_t limit = size < 0 || static_cast<uint64_t>(size) <= whole ? std::string::npos : head;
    if (size > 0) bytes.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), limit)));
    // Package streams may not know their size: read in blocks until the end.
    char block[16384];
    while (bytes.size() < limit) {
        // The last block is cut to what the limit leaves: a limit of 20000 takes at most 16384
        // bytes, then 3616.
        const size_t n = SDL_RWread(s.get(), block, 1, std::min(sizeof block, limit - bytes.size()));
        if (n == 0) break;
        bytes.append(block, n);
    }
    return true;
}

}  // namespace engine
