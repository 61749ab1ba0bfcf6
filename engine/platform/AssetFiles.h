#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where assets are found and the one way they are read: whole files through SDL's file
// streams, which on a phone read from inside the app package. Asset paths are relative
// ("scenes/TitleScreen.json", "Sounds/Coin.wav") and never climb out of their folder.
class AssetFiles {
public:
    // The built-in folders, searched in order, after an optional override folder. A file the
    // override lacks comes from a built-in folder, and the log says which (once per file).
    static void SetRoots(std::vector<std::filesystem::path> builtIn, std::filesystem::path override = {});
    // Override first, then the built-in folders.
    static std::vector<std::filesystem::path> roots();
    // Bumped by every SetRoots, so caches of asset contents know to start again.
    static uint64_t generation();

    // The file that serves an asset path; empty when no folder has it.
    static std::filesystem::path Find(const std::string& relative);
    static bool Exists(const std::string& relative) { return !Find(relative).empty(); }

    // Reads a whole asset. False with the reason in `error` (naming the asset).
    static bool Read(const std::string& relative, std::string& bytes, std::string& error);
    // The same stream read of a file by its own path (files outside the asset folders).
    static bool ReadFile(const std::filesystem::path& file, std::string& bytes, std::string& error);
    // The whole file when it holds at most `whole` bytes or its stream cannot tell its size,
    // else only its first `head` bytes; `size` is the file's size (-1 when unknown).
    static bool ReadFileStart(const std::filesystem::path& file, size_t whole, size_t head, std::string& bytes,
                              int64_t& size, std::string& error);
};

}  // namespace engine
