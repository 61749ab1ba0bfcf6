#pragma once

#include "engine/ui/Rect.h"

#include <glm/glm.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testsupport {

// Windows need a display: the virtual one scripts/test starts, else SDL's offscreen driver.
inline void ChooseVideoDriver() {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// A PNG read back as RGB rows, top row first.
struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // Mean colour of a rectangle given in screen pixels from the bottom-left corner.
    glm::vec3 Mean(const engine::Rect& r) const {
        glm::dvec3 sum(0.0);
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x) {
                const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
                sum += glm::dvec3(rgb[i], rgb[i + 1], rgb[i + 2]);
                ++n;
            }
        return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(-1.0f);
    }
    // Mean absolute difference of a rectangle against another picture.
    double Difference(const Png& other, const engine::Rect& r) const {
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                for (int c = 0; c < 3; ++c, ++n) {
                    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
                                     static_cast<size_t>(c);
                    sum += std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
                }
        return n ? sum / n : 0.0;
    }
};

inline bool ReadPng(const std::filesystem::path& file, Png& out) {
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &out.width, &out.height, &channels, 3),
                                                    stbi_image_free);
    if (!data) return false;
    out.rgb.assign(data.get(), data.get() + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    return true;
}

// Runs the game binary with a window, its saved data in dir/data and its output in
// dir/out.txt; returns its exit code.
inline int RunApp(const char* exe, const std::string& args, const std::filesystem::path& dir) {
    ChooseVideoDriver();
    const std::string cmd = std::string("\"") + exe + "\" --seed 1 --data-dir \"" + (dir / "data").string() + "\" " +
                            args + " >\"" + (dir / "out.txt").string() + "\" 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
