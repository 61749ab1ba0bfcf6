/*
 * Numbers the popups and gives each value its name as text.
 */
#pragma once

#include "engine/core/EnumNames.h"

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
    // Matched by position: PausePopup is 2 and stands third, so a new popup takes the same place
    // in both lists.
    static constexpr std::array names{"ExitPopup",           "SettingsPopup",      "PausePopup",
                                      "LevelCompletedPopup", "GameCompletedPopup", "GameOverPopup"};
};
