/*
 * Reads the current frame through the platform, turns it upright and opaque in memory, then writes
 * it out as a PNG, logging either outcome.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <stb_image_write.h>

#include <algorithm>
#include <vector>

namespace engine {

bool Screenshot::Capture(const std::string& file) {
    Platform* platform = Platform::Current();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!platform || !platform->ReadPixels(rgba, w, h) || w <= 0 || h <= 0) {
        Log::Error("screenshot: no frame to read");
        return false;
    }
    // Rows come bottom first; the PNG wants the top row first.
    const auto stride = static_cast<size_t>(w) * 4;
    // Swaps rows in place from both ends: with h = 5, rows 0 and 4, then 1 and 3, trade places and
    // row 2 stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<long>(static_cast<size_t>(y) * stride),
                         rgba.begin() + static_cast<long>(static_cast<size_t>(y + 1) * stride),
                         rgba.begin() + static_cast<long>(static_cast<size_t>(h - 1 - y) * stride));
    // Alpha left behind by drawing would show as see-through areas in the PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), static_cast<int>(stride))) {
        Log::Error("screenshot: cannot write {}", file);
        return false;
    }
    Log::Info("screenshot written to {} ({}x{})", file, w, h);
    return true;
}

}  // namespace engine
