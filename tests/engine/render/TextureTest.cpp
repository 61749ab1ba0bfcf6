/*
 * Checks Texture::HalfSize, which makes the next smaller mip level, on small images worked out by
 * hand.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct HalfCase {
    const char* what;
    int width, height, channels;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> want;
};

TEST(TextureMips, EachTexelIsTheRoundedMeanOfTheBlockUnderIt) {
    // In the first case red is (0 + 2 + 4 + 7) / 4 = 3.25, so 3, and blue is 510 / 4 = 127.5, so
    // 128.
    const HalfCase cases[] = {
        {"2x2 rgba", 2, 2, 4, {0, 10, 255, 1, 2, 10, 255, 1, 4, 10, 0, 2, 7, 11, 0, 2}, {3, 10, 128, 2}},
        {"4x2 alpha", 4, 2, 1, {0, 4, 100, 100, 8, 4, 100, 101}, {4, 100}},
        {"odd sides leave out the last row and column", 3, 3, 1, {8, 8, 255, 8, 8, 255, 255, 255, 255}, {8}},
        {"a one texel wide column halves down its length", 1, 4, 1, {0, 2, 10, 20}, {1, 15}},
        {"a one texel high row halves along it", 4, 1, 1, {0, 2, 10, 20}, {1, 15}},
    };
    for (const HalfCase& c : cases)
        EXPECT_EQ(engine::Texture::HalfSize(c.pixels.data(), c.width, c.height, c.channels), c.want) << c.what;
}

}  // namespace
