#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

// The services' own files in the data directory, beside the settings store. Only the fixed
// names below are used.
class ServiceFiles {
public:
    static constexpr const char* kAds = "ads.json";
    static constexpr const char* kProfile = "gameservices.json";
    static constexpr const char* kAnalytics = "analytics.json";
    static constexpr const char* kAnalyticsLog = "analytics.log";

    // The folder of the running game's settings store; empty when there is none.
    static std::filesystem::path DataDir();

    // The file's JSON object. A missing file gives an empty object; an unreadable or broken
    // one logs an error, is moved aside (its name plus ".corrupt") and gives an empty object too.
    static nlohmann::json ReadObject(const std::filesystem::path& file);
    // Writes through a temporary file and a rename, so a crash leaves the old file or the new.
    static bool WriteObject(const std::filesystem::path& file, const nlohmann::json& value);
    // Appends one line. With `rotateAt`, a file that would grow past that many bytes is first
    // renamed to "<name>.1" (replacing the older one) and a fresh one started.
    static bool AppendLine(const std::filesystem::path& file, const std::string& line, uintmax_t rotateAt = 0);

    // Now, UTC, as 2026-01-31T12:00:00Z.
    static std::string UtcNow();
};

}  // namespace game
