#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace synth {

// Rejects keys an object does not know, so a misspelt recipe field fails instead of being
// silently ignored. "comment" is allowed everywhere.
inline void CheckKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> known,
                      std::string_view where) {
    if (!obj.is_object()) throw std::runtime_error(std::string(where) + ": expected an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == "comment") continue;
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) throw std::runtime_error(std::string(where) + ": unknown key \"" + it.key() + "\"");
    }
}

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace synth
