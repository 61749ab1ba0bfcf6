#pragma once

#include "engine/core/FieldTraits.h"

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

namespace game {

// The value's name; its number when it has none.
inline std::string ToString(InterfacesName value) {
    const auto i = static_cast<size_t>(value);
    const auto& names = engine::EnumNames<InterfacesName>::names;
    return i < names.size() ? names[i] : std::to_string(static_cast<int32_t>(value));
}

}  // namespace game
