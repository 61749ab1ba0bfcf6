/*
 * Computes easing curves and translates between curves and their names. Evaluate settles both ends
 * of the range itself and passes the values between to tweeny, or to Spring and Punch here. The
 * name functions use the EnumNames table by position, so the table and the Ease enum must keep the
 * same order.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Log.h"

// tweeny's headers use fixed-width types without including them.
#include <cstdint>
#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine::Easing {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Overshoots, wobbles and settles at 1.
float Spring(float t) {
    // The sine wobble is damped by the power of (1 - t), which reaches 0 at the end, and the last
    // factor falls from 2.2 to 1. At t = 0.5 this is about (0.157 + 0.5) * 1.6 = 1.05, already
    // past the target. t must not exceed 1, or the power of a negative number gives NaN.
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) * (1.0f + 1.2f * (1.0f - t));
}

// A decaying shake around 0 that is back at 0 by the end.
float Punch(float t) {
    // The sign flips every 0.15: about 0.59 at t = 0.075, then about -0.21 at t = 0.225. At t = 1
    // the formula leaves roughly 0.0008, so the exact 0 comes from Evaluate.
    constexpr float period = 0.3f;
    return std::pow(2.0f, -10.0f * t) * std::sin(t * 2.0f * kPi / period);
}

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    using E = tweeny::easing;
    // Written as a negated test so that NaN also gives 0, along with zero and negative t.
    if (!(t > 0.0f)) return 0.0f;
    // The end value is returned exactly, without the rounding of the formulas, so a finished tween
    // lands on its target.
    if (t >= 1.0f) return ease == Ease::Punch ? 0.0f : 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::Spring: return Spring(t);
        case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::Punch: return Punch(t);
    }
    // Reached only by a value outside the enum, which then behaves as linear.
    return t;
}

bool TryFromName(const std::string& name, Ease& out) {
    const std::string key = Lower(name);
    const auto& names = EnumNames<Ease>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string candidate = Lower(names[i]);
        // The "ease" prefix may be left out: "inCubic" becomes "easeincubic" and matches.
        if (key == candidate || "ease" + key == candidate) {
            // The table position is the enum value, so a name inserted in the wrong place would
            // shift the curves after it.
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

// Relies on TryFromName leaving `e` alone on failure, which keeps it Linear.
Ease FromName(const std::string& name) {
    Ease e = Ease::Linear;
    if (!TryFromName(name, e)) Log::Warning("unknown easing curve '{}', using linear", name);
    return e;
}

// A negative value turns into a huge index and so also falls back to "linear". The returned text
// is static and must not be freed.
const char* Name(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    const auto& names = EnumNames<Ease>::names;
    return i < names.size() ? names[i] : "linear";
}

}  // namespace engine::Easing
