/*
 * Packs the bitmaps of two font faces into one texture, twice as high as wide, and converts a
 * face's own uvs to it. Add either refreshes the halves it was given or rebuilds the whole
 * texture, taking its texels from HalfLevels both ways. Map has to mirror the layout HalfLevels
 * writes, flip included.
 */
#include "engine/render/GlyphAtlas.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <bit>

namespace engine {

// A side of 256 gives 9 levels, 256 down to 1.
int GlyphAtlas::LevelCount(int side) { return std::bit_width(static_cast<unsigned>(side)); }

glm::vec2 GlyphAtlas::Map(glm::vec2 uv, bool bold, glm::ivec2 faceSize, int side) {
    // Powers of two: the scales and the flip are exact.
    const float u = uv.x * static_cast<float>(faceSize.x) / static_cast<float>(side);
    // For a 256x128 face and side 256, v 0.25 becomes 0.25 * 128 / 512 = 0.0625, or 0.9375 when
    // bold.
    const float v = uv.y * static_cast<float>(faceSize.y) / static_cast<float>(2 * side);
    return {u, bold ? 1.0f - v : v};
}

glm::vec2 GlyphAtlas::Map(glm::vec2 uv, bool bold) const {
    const Font* f = faces_[bold ? 1 : 0];
    return f ? Map(uv, bold, {f->atlasWidth(), f->atlasHeight()}, side_) : uv;
}

std::vector<std::vector<uint8_t>> GlyphAtlas::HalfLevels(const Font& font, bool bold, int side) {
    const int w = std::min(font.atlasWidth(), side), h = std::min(font.atlasHeight(), side);
    std::vector<uint8_t> base(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    for (int y = 0; y < h; ++y) {
        // With side 256, bold row 0 lands in row 255 of its half, the last row of the texture.
        const int row = bold ? side - 1 - y : y;
        std::copy_n(font.atlas().data() + static_cast<size_t>(y) * static_cast<size_t>(font.atlasWidth()),
                    static_cast<size_t>(w), base.data() + static_cast<size_t>(row) * static_cast<size_t>(side));
    }
    std::vector<std::vector<uint8_t>> levels;
    levels.push_back(std::move(base));
    for (int s = side; s > 1; s /= 2) levels.push_back(Texture::HalfSize(levels.back().data(), s, s, 1));
    return levels;
}

void GlyphAtlas::Add(const Font* regular, const Font* bold) {
    const Font* added[2] = {regular, bold};
    int need = side_;
    for (int b = 0; b < 2; ++b) {
        if (!added[b]) continue;
        // Only the pointer is kept, and Map and later rebuilds read through it, so the font must
        // outlive that use.
        faces_[b] = added[b];
        const int size = std::max(added[b]->atlasWidth(), added[b]->atlasHeight());
        // Starts from the current side, so the atlas never shrinks; a 300x200 face needs 512.
        need = std::max(need, static_cast<int>(std::bit_ceil(static_cast<unsigned>(size))));
    }
    if (need == side_ && texture_.id()) {
        for (int b = 0; b < 2; ++b) {
            if (!added[b]) continue;
            const auto levels = HalfLevels(*added[b], b == 1, side_);
            for (size_t level = 0; level < levels.size(); ++level) {
                const int s = side_ >> level;
                // The bold half starts one half-height down at each level: row 128 at level 1 of
                // side 256.
                texture_.UploadRegion(static_cast<int>(level), 0, b == 1 ? s : 0, s, s, levels[level].data());
            }
        }
        return;
    }
    // The whole texture, every face it holds (zeros for a face still missing).
    side_ = need;
    std::vector<std::vector<uint8_t>> halves[2];
    for (int b = 0; b < 2; ++b)
        if (faces_[b]) halves[b] = HalfLevels(*faces_[b], b == 1, side_);
    std::vector<std::vector<uint8_t>> levels(static_cast<size_t>(LevelCount(side_)));
    for (size_t level = 0; level < levels.size(); ++level) {
        const size_t s = static_cast<size_t>(side_ >> level);
        for (const auto& half : halves) {
            if (half.empty()) levels[level].resize(levels[level].size() + s * s, 0);
            else levels[level].insert(levels[level].end(), half[level].begin(), half[level].end());
        }
    }
    texture_.UploadLevels(side_, 2 * side_, Texture::Format::Alpha, levels);
}

}  // namespace engine
