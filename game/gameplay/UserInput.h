#pragma once

#include "engine/core/FieldTraits.h"

#include <string>

namespace game {

// The six input flags the hero reads every physics step.
struct UserInput {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool special = false;
};

}  // namespace game

// Read from {"jump": true, ...}; shown as the names of the flags that are set ("none" when none).
template <>
struct engine::FieldTraits<game::UserInput> {
    static bool Read(game::UserInput& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const game::UserInput& v);
};
