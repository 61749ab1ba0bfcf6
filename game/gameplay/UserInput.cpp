/*
 * Converts the input flags from JSON and to display text, both ways driven by one table that pairs
 * a name with a pointer to its member, so an entry added there is read and shown alike. Flags
 * missing from the JSON object keep the value they already had in out.
 */
#include "game/gameplay/UserInput.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace {

std::array<std::pair<const char*, bool game::UserInput::*>, 6> Flags() {
    return {{{"up", &game::UserInput::up},
             {"down", &game::UserInput::down},
             {"left", &game::UserInput::left},
             {"right", &game::UserInput::right},
             {"jump", &game::UserInput::jump},
             {"special", &game::UserInput::special}}};
}

}  // namespace

bool engine::FieldTraits<game::UserInput>::Read(game::UserInput& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected an object of input flags, got " + j.dump());
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto& [name, flag] : Flags()) {
            if (key != name) continue;
            known = true;
            // The read stands before && ok, so a later flag is still read and its errors are still
            // reported after an earlier one has failed.
            ok = FieldTraits<bool>::Read(out.*flag, value, ctx) && ok;
        }
        if (!known) {
            ctx.Fail("unknown input flag " + key);
            ok = false;
        }
    }
    return ok;
}

engine::Value engine::FieldTraits<game::UserInput>::ToValue(const game::UserInput& v) {
    std::string set;
    // Names come out in table order: with jump and up set the text is "up jump".
    for (const auto& [name, flag] : Flags())
        if (v.*flag) set += (set.empty() ? "" : " ") + std::string(name);
    return Value::Text(set.empty() ? "none" : set);
}
