/*
 * Defines the leaderboard and its text name; the names follow the enumerator order, starting at 0.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

enum class LeaderboardNames : int32_t { best_score = 0 };

}  // namespace game

template <>
struct engine::EnumNames<game::LeaderboardNames> {
    static constexpr std::array names{"best_score"};
};
