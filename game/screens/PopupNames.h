#pragma once

#include "engine/core/FieldTraits.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// LevelCompletedPopup and GameCompletedPopup are names only: nothing opens them.
enum class PopupNames : int32_t {
    ExitPopup = 0,
    SettingsPopup = 1,
    PausePopup = 2,
    LevelCompletedPopup = 3,
    GameCompletedPopup = 4,
    GameOverPopup = 5
};

}  // namespace game

template <>
struct engine::EnumNames<game::PopupNames> {
    static constexpr std::array names{"ExitPopup",           "SettingsPopup",      "PausePopup",
                                      "LevelCompletedPopup", "GameCompletedPopup", "GameOverPopup"};
};

namespace game {

// The value's name; its number when it has none.
inline std::string ToString(PopupNames value) {
    const auto i = static_cast<size_t>(value);
    const auto& names = engine::EnumNames<PopupNames>::names;
    return i < names.size() ? names[i] : std::to_string(static_cast<int32_t>(value));
}

}  // namespace game
