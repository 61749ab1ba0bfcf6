#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

// Optional names for enum values, read and written by scene files, logs and tests: specialise
// with `static constexpr std::array names{...}`, one per value from 0 up.
template <class E>
struct EnumNames {
    static constexpr std::array<const char*, 0> names{};
};

// The value's name, or its number when it has none.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    const auto& names = EnumNames<E>::names;
    const auto n = static_cast<int64_t>(value);
    if (n >= 0 && static_cast<size_t>(n) < names.size()) return names[static_cast<size_t>(n)];
    return std::to_string(n);
}

}  // namespace engine
