/*
 * Checks that sizes and insets are parsed strictly from text, and that rejected text leaves the
 * caller's values as they were.
 */
#include "engine/app/ScreenShape.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenShapeTest, SizesReadAsWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"1280x720", true, 1280, 720}, {"2340x1080", true, 2340, 1080}, {"1x1", true, 1, 1},
        {"0x720", false, 0, 0},        {"1280x", false, 0, 0},          {"x720", false, 0, 0},
        {"1280X720", false, 0, 0},     {"1280x720x3", false, 0, 0},     {"-1280x720", false, 0, 0},
        {"1280 x 720", false, 0, 0},   {"99999x720", false, 0, 0},      {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        // Rejected rows expect the starting zeros, so a text such as "1280x" must not leave the
        // half that could be read in w.
        EXPECT_EQ(engine::ScreenShape::ParseSize(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

TEST(ScreenShapeTest, InsetsReadAsLeftTopRightBottom) {
    engine::Insets in;
    ASSERT_TRUE(engine::ScreenShape::ParseInsets("80,0,96,40", in));
    EXPECT_EQ(in, (engine::Insets{80, 0, 96, 40}));
    for (const char* bad : {"80,0,96", "80,0,96,40,1", "80,-1,96,40", "a,b,c,d", "80;0;96;40", ""}) {
        // Starts from non-zero values, so a parser that stored 80 and 0 before finding the third
        // field missing would be noticed.
        engine::Insets kept{1, 2, 3, 4};
        EXPECT_FALSE(engine::ScreenShape::ParseInsets(bad, kept)) << bad;
        EXPECT_EQ(kept, (engine::Insets{1, 2, 3, 4})) << bad;
    }
}

}  // namespace
