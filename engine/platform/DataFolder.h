#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where an app keeps its saved data, decided in one place: the folder given on the command
// line, else $XDG_DATA_HOME/<app>, else the platform's folder for the app (SDL's pref path:
// ~/.local/share/<app> on a desktop, the app's private storage on a phone).
class DataFolder {
public:
    static std::filesystem::path Choose(const std::filesystem::path& given, const std::string& appName);
};

}  // namespace engine
