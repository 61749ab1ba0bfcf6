/*
 * Computes a note's level at a given time from its envelope settings. While the gate is open the
 * level comes from Held; afterwards the level Held gives at the gate is faded out, so a note
 * released during its attack falls from where it had got to.
 */
#include "synth/Envelope.h"

#include "synth/JsonFields.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// Falls from 1 at u = 0 to exactly 0 at u = 1.
double Fall(double u) {
    // exp(-5) is about 0.0067, so without the offset and rescaling the curve would end in a small
    // step.
    constexpr double k = 5.0;
    const double floor = std::exp(-k);
    return (std::exp(-k * u) - floor) / (1.0 - floor);
}

}  // namespace

Adsr Adsr::FromJson(const nlohmann::json& j) {
    CheckKeys(j, {"attack", "decay", "sustain", "release"}, "env");
    Adsr a;
    a.attack = std::max(0.0, j.value("attack", a.attack));
    a.decay = std::max(0.0, j.value("decay", a.decay));
    a.sustain = std::clamp(j.value("sustain", a.sustain), 0.0, 1.0);
    a.release = std::max(0.0, j.value("release", a.release));
    return a;
}

Envelope::Envelope(const Adsr& adsr, double gateSeconds) : adsr_(adsr), gate_(std::max(0.0, gateSeconds)) {}

double Envelope::Held(double t) const {
    // A zero attack fails this test, so nothing is divided by zero.
    if (t < adsr_.attack) return t / adsr_.attack;
    t -= adsr_.attack;
    if (t < adsr_.decay) return adsr_.sustain + (1.0 - adsr_.sustain) * Fall(t / adsr_.decay);
    return adsr_.sustain;
}

double Envelope::Level(double t) const {
    if (t < 0.0) return 0.0;
    if (t < gate_) return Held(t);
    const double u = adsr_.release > 0.0 ? (t - gate_) / adsr_.release : 1.0;
    return u >= 1.0 ? 0.0 : Held(gate_) * Fall(u);
}

}  // namespace synth
