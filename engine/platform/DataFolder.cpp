#include "engine/platform/DataFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::filesystem::path DataFolder::Choose(const std::filesystem::path& given, const std::string& appName) {
    if (!given.empty()) return given;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / appName;
    // An empty XDG_DATA_HOME counts as unset, but SDL would make the folder under "/".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) unsetenv("XDG_DATA_HOME");
    // No organisation: the folder is named after the app alone.
    const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("", appName.c_str()), &SDL_free);
    if (pref && *pref) return std::filesystem::path(pref.get()).parent_path();
    return std::filesystem::current_path() / (appName + "-data");
}

}  // namespace engine
