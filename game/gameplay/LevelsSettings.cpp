/*
 * Holds the constant tables that shape a run. The hero's controller picks a row by level number
 * and walks its columns as his x grows, using one table of distances to find the column and a
 * partner table for the value. Paired tables must therefore keep their columns aligned.
 */
#include "game/gameplay/LevelsSettings.h"

namespace game {

// Speed given to the hero and his chaser in Start. It holds until a speed band replaces it, and
// for levels without a row in speedChangeValues it stays.
const std::array<int32_t, 6> LevelsSettings::speedPlayerStart{0, 10, 12, 15, 18, 20};

// Column i opens a band that runs up to, but not including, column i + 1, so each row must rise
// from left to right. On level 3 the second band covers x from 100 up to 300.
const std::array<LevelsSettings::IntRow, 6> LevelsSettings::speedChangeDistances{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 150, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 150, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 100, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 150, 300, 400, 500, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 150, 300, 400, 500, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
}};

// Run speed inside the band with the same column. On level 1 at x = 700 the band is column 3 (600
// to 900), so the speed is 13. Rows end at level 3, so levels 4 and 5 have distances but no speeds
// here, and the band step leaves their speed alone.
const std::array<LevelsSettings::FloatRow, 4> LevelsSettings::speedChangeValues{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {8, 9, 11, 13, 16, 18, 21, 23, 24, 25, 26, 27},
    {9, 12, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27},
    {8, 9, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21},
}};

const std::array<LevelsSettings::FloatRow, 4> LevelsSettings::distanceChangeBetweenPlatformsValues{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
}};

// What one coin adds to the run's total in each band. On level 2 at x = 400 the band is column 2
// (300 to 600), so a coin counts 6.
const std::array<LevelsSettings::FloatRow, 4> LevelsSettings::coinsMultiplicatorValues{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24},
    {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24},
}};

// Band edges for the multiplier, read the same way as the speed edges but with an index of their
// own, so the two sets can be tuned apart.
const std::array<LevelsSettings::IntRow, 4> LevelsSettings::coinsMultiplicatorChangeDistances{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 150, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 150, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
    {0, 150, 300, 600, 900, 1200, 1500, 1800, 2100, 2500, 3000, 3600},
}};

const std::array<std::string, 23> LevelsSettings::tipsOnLoading{
    "TIP : You can unlock a cool skin just by liking us on facebook! What`s not to like about us?",
    "TIP : If you enjoy our game consider giving a good rating, it would help us make-it even better",
    "TIP : Tap anywhere on the screen to jump, and double jump, hold to use special ability",
    "TIP : Your special power is the key to level 6",
    "TIP : After double jumping you can use your special ability to glide to safety",
    "TIP : Tap on screen to jump or double jump, you can hold for special",
    "TIP : About to fall in water? No problem , use your special power, if you have any fuel left",
    "TIP : The special power should be used while in air",
    "TIP : Use your special power whyle you are in air to help you get to safety",
    "TIP : Double tap faster to jump higher, this is also usefull when you get stuck in obstacles.",
    "TIP : Don`t forget to double tap FAST if you get stuck",
    "TIP : Use ramps to your advantage",
    "TIP : Your special power is NECESSARY, use it wisely",
    "TIP : Helicopters are out to get you MAAAN!",
    "TIP : Your biggest weakness is obviously water",
    "TIP : The coins get more valuable by distance",
    "TIP : Want to get more currency? Go for the distance",
    "TIP : The farther you go each coin values more",
    "TIP : Try on a new skin, you WILL play better!",
    "TIP : Is the game to hard? Try upgrading",
    "TIP : Getting stuck alot? Purchase those upgrades!",
    "TIP : Don`t forget to go to the menu and spend some currency",
    "TIP : SPEND YOUR CURRENCY!",
};

}  // namespace game
