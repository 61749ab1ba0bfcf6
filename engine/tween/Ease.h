#pragma once

#include "engine/core/FieldTraits.h"

#include <array>
#include <string>

namespace engine {

// Easing curves for tweens. Every curve maps 0 to 0; all but Punch end at 1.
// Spring, Back and Elastic overshoot; Punch shakes around 0 and returns to it.
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    Spring,
    InBounce, OutBounce, InOutBounce,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    Punch,
};

// Scene files name curves the iTween way: "easeInOutSine", "spring", "punch".
template <>
struct EnumNames<Ease> {
    static constexpr std::array names{
        "linear",
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "spring",
        "easeInBounce", "easeOutBounce", "easeInOutBounce",
        "easeInBack", "easeOutBack", "easeInOutBack",
        "easeInElastic", "easeOutElastic", "easeInOutElastic",
        "punch",
    };
};

namespace Easing {

// The curve at t (clamped to 0..1).
float Evaluate(Ease ease, float t);

// "easeInCubic", "EaseInCubic", "inCubic", "spring"... (case does not matter).
// Unknown names give Linear and a warning line.
Ease FromName(const std::string& name);
// False (and `out` untouched) for an unknown name.
bool TryFromName(const std::string& name, Ease& out);
const char* Name(Ease ease);

}  // namespace Easing

}  // namespace engine
