#pragma once

#include "engine/core/FieldTraits.h"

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

namespace game {

// The value's name; its number when it has none.
inline std::string ToString(LeaderboardNames value) {
    const auto i = static_cast<size_t>(value);
    const auto& names = engine::EnumNames<LeaderboardNames>::names;
    return i < names.size() ? names[i] : std::to_string(static_cast<int32_t>(value));
}

}  // namespace game
