#include "engine/platform/FingerPointers.h"

#include <gtest/gtest.h>

namespace {

using engine::FingerPointers;

TEST(FingerPointersTest, EachFingerHoldsItsOwnIdWhileDown) {
    FingerPointers f;
    // Device finger ids are large and arbitrary; pointers stay small and clear of the mouse's 0.
    const int thumb = f.Down(7, 4000000001LL);
    const int other = f.Down(7, 4000000002LL);
    EXPECT_EQ(thumb, FingerPointers::kFirstId);
    EXPECT_EQ(other, FingerPointers::kFirstId + 1);
    EXPECT_EQ(f.Down(7, 4000000001LL), thumb);
    EXPECT_EQ(f.Find(7, 4000000002LL), other);
    // The same finger number on another device is another finger.
    const int elsewhere = f.Down(8, 4000000001LL);
    EXPECT_NE(elsewhere, thumb);
    EXPECT_NE(elsewhere, other);

    EXPECT_EQ(f.Up(7, 4000000001LL), thumb);
    EXPECT_EQ(f.Find(7, 4000000001LL), -1);
    EXPECT_EQ(f.Up(7, 4000000001LL), -1);
    EXPECT_EQ(f.Find(7, 4000000002LL), other);
    // A freed id goes to the next finger that lands.
    EXPECT_EQ(f.Down(7, 5), thumb);
    EXPECT_EQ(f.count(), 3u);
}

}  // namespace
