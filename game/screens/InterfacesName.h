/*
 * Numbers the screens and pairs each value with its name by position, so both lists must change
 * together.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

enum class InterfacesName : int32_t { TitleScreen = 0, LevelSelect = 1, Upgrade = 2, InGameInterface = 3 };

}  // namespace game

template <>
struct engine::EnumNames<game::InterfacesName> {
    static constexpr std::array names{"TitleScreen", "LevelSelect", "Upgrade", "InGameInterface"};
};
