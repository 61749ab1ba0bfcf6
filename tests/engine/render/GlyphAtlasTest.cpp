/*
 * Checks that packing the regular and the bold face into one texture, twice as high as it is wide,
 * keeps their texels and glyph corners intact. SetUp gets both faces and picks a single side
 * length that fits either of them. The tests then send a face's own uv through GlyphAtlas::Map and
 * compare the place it lands on with the face's own atlas, which is halved step by step to follow
 * the mip levels.
 */
#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Font.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

using engine::Font;
using engine::GlyphAtlas;

class GlyphAtlasTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (int b = 0; b < 2; ++b) {
            faces[b] = Font::Get(b == 1);
            ASSERT_NE(faces[b], nullptr);
            side = std::max({side, faces[b]->atlasWidth(), faces[b]->atlasHeight()});
        }
        // Rounded up to a power of two, so the side halves evenly down to 1: a largest side of 300
        // would give 512.
        side = static_cast<int>(std::bit_ceil(static_cast<unsigned>(side)));
    }
    const Font* faces[2] = {};
    int side = 0;
};

// Every texel of every mip level of a face's own atlas is found, with the same value, where its
// uv lands in the shared texture, inside that face's half.
TEST_F(GlyphAtlasTest, EachFaceKeepsItsOwnTexelsAtEveryMipLevel) {
    for (int b = 0; b < 2; ++b) {
        const Font& font = *faces[b];
        const bool bold = b == 1;
        const auto half = GlyphAtlas::HalfLevels(font, bold, side);
        ASSERT_EQ(static_cast<int>(half.size()), GlyphAtlas::LevelCount(side));
        std::vector<uint8_t> own = font.atlas();
        int w = font.atlasWidth(), h = font.atlasHeight();
        // A face can be smaller than its half, so its own levels run out first: a side of 1 halves
        // to 0 and ends the loop.
        for (size_t level = 0; level < half.size() && w > 0 && h > 0; ++level) {
            const int s = side >> level;
            int wrong = 0, outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const glm::vec2 uv((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                       (static_cast<float>(y) + 0.5f) / static_cast<float>(h));
                    const glm::vec2 at = GlyphAtlas::Map(uv, bold, {font.atlasWidth(), font.atlasHeight()}, side);
                    const int tx = static_cast<int>(std::floor(at.x * static_cast<float>(s)));
                    // At this level the texture is s wide and 2 * s high. Bold rows start at s, so
                    // taking s off gives the row within the half.
                    const int ty = static_cast<int>(std::floor(at.y * static_cast<float>(2 * s))) - (bold ? s : 0);
                    if (tx < 0 || tx >= s || ty < 0 || ty >= s) {
                        ++outside;
                        continue;
                    }
                    wrong += half[level][static_cast<size_t>(ty) * static_cast<size_t>(s) + static_cast<size_t>(tx)] !=
                             own[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                }
            EXPECT_EQ(outside, 0) << (bold ? "bold" : "regular") << " level " << level;
            EXPECT_EQ(wrong, 0) << (bold ? "bold" : "regular") << " level " << level;
            own = engine::Texture::HalfSize(own.data(), w, h, 1);
            w /= 2;
            h /= 2;
        }
    }
}

// Glyph corners stay on texel edges of the shared texture, as in the face's own atlas.
TEST_F(GlyphAtlasTest, GlyphCornersLandOnTexelEdges) {
    for (int b = 0; b < 2; ++b) {
        const Font& font = *faces[b];
        std::vector<engine::GlyphQuad> quads;
        font.Layout("HgW@j", {}, {0, 0, 1000, 200}, quads);
        ASSERT_EQ(quads.size(), 5u);
        for (const auto& q : quads)
            for (const glm::vec2 uv : {q.uvMin, q.uvMax}) {
                // Scaling by the full texture size turns uv into texels, where a whole number is
                // an edge.
                const glm::vec2 at = GlyphAtlas::Map(uv, b == 1, {font.atlasWidth(), font.atlasHeight()}, side) *
                                     glm::vec2(side, 2 * side);
                EXPECT_EQ(at.x, std::round(at.x));
                EXPECT_EQ(at.y, std::round(at.y));
            }
    }
}

}  // namespace
