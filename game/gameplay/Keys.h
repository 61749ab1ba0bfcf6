#pragma once

#include "engine/core/FieldTraits.h"

#include <array>
#include <cstdint>

namespace game {

// Names the flags of UserInput, in their order.
enum class Keys : int32_t { up = 0, down = 1, left = 2, right = 3, jump = 4, special = 5 };

}  // namespace game

template <>
struct engine::EnumNames<game::Keys> {
    static constexpr std::array names{"up", "down", "left", "right", "jump", "special"};
};
