#pragma once

#include "engine/core/FieldTraits.h"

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

namespace game {

// The value's name, or its number when it has none.
template <class E>
std::string TweenKindName(E value) {
    const auto& names = engine::EnumNames<E>::names;
    const auto n = static_cast<int32_t>(value);
    if (n >= 0 && static_cast<size_t>(n) < names.size()) return names[static_cast<size_t>(n)];
    return std::to_string(n);
}

}  // namespace game
