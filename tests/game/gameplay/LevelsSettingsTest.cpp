/*
 * Guards the static level tables and loading tips against careless edits. Row 0 is filler, so
 * levels index the tables from 1 to 3. The tests only read, and need no set-up or order.
 */
#include "game/gameplay/LevelsSettings.h"

#include <gtest/gtest.h>

using game::LevelsSettings;

namespace {

TEST(LevelsSettingsTest, RowZeroIsUnusedZeros) {
    for (int c = 0; c < LevelsSettings::kColumns; ++c) {
        EXPECT_EQ(LevelsSettings::speedChangeDistances[0][c], 0);
        EXPECT_EQ(LevelsSettings::speedChangeValues[0][c], 0.0f);
        EXPECT_EQ(LevelsSettings::coinsMultiplicatorValues[0][c], 0.0f);
    }
    EXPECT_EQ(LevelsSettings::speedPlayerStart[0], 0);
}

// Compares the two distance tables cell by cell and lets only row 3, column 1 differ, so a change
// to one table has to be mirrored in the other.
TEST(LevelsSettingsTest, BandTablesOnlyDifferInLevelThreesSecondBound) {
    for (int level = 1; level <= 3; ++level)
        for (int c = 0; c < LevelsSettings::kColumns; ++c) {
            const bool differs = LevelsSettings::speedChangeDistances[level][c] !=
                                 LevelsSettings::coinsMultiplicatorChangeDistances[level][c];
            EXPECT_EQ(differs, level == 3 && c == 1) << level << "," << c;
        }
    EXPECT_EQ(LevelsSettings::speedChangeDistances[3][1], 100);
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(LevelsSettings::distanceChangeBetweenPlatformsValues[level][0], 0.0f);
}

TEST(LevelsSettingsTest, TipsUseBackquotes) {
    EXPECT_EQ(LevelsSettings::tipsOnLoading.front().find("What`s"), 64u);
    EXPECT_EQ(LevelsSettings::tipsOnLoading.back(), "TIP : SPEND YOUR CURRENCY!");
    for (const auto& tip : LevelsSettings::tipsOnLoading) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(tip.rfind("TIP : ", 0), 0u);
        EXPECT_EQ(tip.find('\''), std::string::npos);
    }
}

}  // namespace
