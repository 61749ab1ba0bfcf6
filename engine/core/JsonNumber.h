#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

// Whether integer type T holds v (std::in_range leaves out char).
template <class T>
bool Holds(int64_t v) {
    if constexpr (std::is_signed_v<T>) return v >= int64_t{std::numeric_limits<T>::lowest()} && v <= int64_t{std::numeric_limits<T>::max()};
    else return v >= 0 && static_cast<uint64_t>(v) <= uint64_t{std::numeric_limits<T>::max()};
}
template <class T>
bool Holds(uint64_t v) {
    return v <= static_cast<uint64_t>(std::numeric_limits<T>::max());
}

// A JSON number that T can hold: false for anything else, so that no conversion overflows.
template <class T>
bool NumberFits(const nlohmann::json& j, T& out) {
    // The stored value itself: the type is known, so no conversion switch.
    if (j.is_number_unsigned()) {
        const auto u = *j.get_ptr<const nlohmann::json::number_unsigned_t*>();
        if constexpr (std::is_integral_v<T>)
            if (!Holds<T>(u)) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto i = *j.get_ptr<const nlohmann::json::number_integer_t*>();
        if constexpr (std::is_integral_v<T>)
            if (!Holds<T>(i)) return false;
        out = static_cast<T>(i);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double d = *j.get_ptr<const nlohmann::json::number_float_t*>();
    if (!std::isfinite(d)) return false;
    if constexpr (std::is_integral_v<T>) {
        if (!(d > static_cast<double>(std::numeric_limits<T>::lowest()) - 1.0 &&
              d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
            return false;
    } else if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(d);
    return true;
}

}  // namespace engine
