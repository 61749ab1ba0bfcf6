#pragma once

#include "engine/core/FieldTraits.h"

#include <array>
#include <cstdint>

namespace game {

// The in-game hold buttons, by the names of their scene objects; value k drives flag k of
// UserInput.
enum class Buttons : int32_t {
    UpButton_InGameInterface = 0,
    DownButton_InGameInterface = 1,
    LeftButton_InGameInterface = 2,
    RightButton_InGameInterface = 3,
    JumpButton_InGameInterface = 4,
    SpecialButton_InGameInterface = 5
};

}  // namespace game

template <>
struct engine::EnumNames<game::Buttons> {
    static constexpr std::array names{"UpButton_InGameInterface",    "DownButton_InGameInterface",
                                      "LeftButton_InGameInterface",  "RightButton_InGameInterface",
                                      "JumpButton_InGameInterface",  "SpecialButton_InGameInterface"};
};
