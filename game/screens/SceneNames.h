#pragma once

#include "engine/core/FieldTraits.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

enum class SceneNames : int32_t { TitleScreen = 0, LevelSelect = 1, Upgrade = 2, Game = 3 };

}  // namespace game

template <>
struct engine::EnumNames<game::SceneNames> {
    static constexpr std::array names{"TitleScreen", "LevelSelect", "Upgrade", "Game"};
};

namespace game {

// The value's name; its number when it has none.
inline std::string ToString(SceneNames value) {
    const auto i = static_cast<size_t>(value);
    const auto& names = engine::EnumNames<SceneNames>::names;
    return i < names.size() ? names[i] : std::to_string(static_cast<int32_t>(value));
}

}  // namespace game
