/*
 * Gives the move, fade and colour tween enums name tables through engine::EnumNames, so their
 * values can be matched with text.
 */
#pragma once

#include "engine/core/EnumNames.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

enum class MoveTween : int32_t { MoveTo = 0, ScaleTo = 1, MoveFrom = 2, ScaleFrom = 3, RotateTo = 4, RotateFrom = 5, RotateBy = 6 };
enum class FadeTween : int32_t { FadeTo = 0, FadeFrom = 1 };
enum class ColorTween : int32_t { ColorTo = 0, ColorFrom = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::MoveTween> {
    // Each name sits at its enumerator's value: names[4] is RotateTo, so order matters here.
    static constexpr std::array names{"MoveTo", "ScaleTo", "MoveFrom", "ScaleFrom", "RotateTo", "RotateFrom", "RotateBy"};
};
template <>
struct engine::EnumNames<game::FadeTween> {
    static constexpr std::array names{"FadeTo", "FadeFrom"};
};
template <>
struct engine::EnumNames<game::ColorTween> {
    static constexpr std::array names{"ColorTo", "ColorFrom"};
};
