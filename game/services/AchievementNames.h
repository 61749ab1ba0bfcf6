/*
 * Numbers the achievements and pairs each value with its name as text.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The values run from 0 to 16 without a gap, as the name table needs; the next one would be 17.
enum class AchievementNames : int32_t {
    money_is_power_i = 0,
    money_is_power_ii = 1,
    money_is_power_iii = 2,
    learning_the_basics = 3,
    traffic_hero = 4,
    traffic_super_hero = 5,
    rooftops_jumper = 6,
    rooftops_hero = 7,
    rooftops_super_hero = 8,
    precision_jumper = 9,
    construction_hero = 10,
    construction_superhero = 11,
    beautiful = 12,
    new_worlds = 13,
    out_to_get_you = 14,
    so_fabulous = 15,
    game_over = 16
};

}  // namespace game

template <>
struct engine::EnumNames<game::AchievementNames> {
    // Entry i belongs to value i: precision_jumper is 9 and stands tenth. Inserting or swapping in
    // only one of the lists still compiles, but attaches wrong names.
    static constexpr std::array names{"money_is_power_i",    "money_is_power_ii",      "money_is_power_iii",
                                      "learning_the_basics", "traffic_hero",           "traffic_super_hero",
                                      "rooftops_jumper",     "rooftops_hero",          "rooftops_super_hero",
                                      "precision_jumper",    "construction_hero",      "construction_superhero",
                                      "beautiful",           "new_worlds",             "out_to_get_you",
                                      "so_fabulous",         "game_over"};
};
