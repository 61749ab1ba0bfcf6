#pragma once

#include <nlohmann/json_fwd.hpp>

namespace synth {

// Times in seconds, sustain as a level in [0, 1].
struct Adsr {
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;

    static Adsr FromJson(const nlohmann::json& j);
};

// Linear attack, exponential-looking decay and release that reach their targets exactly, so
// the level is continuous everywhere and ends at zero.
class Envelope {
public:
    Envelope(const Adsr& adsr, double gateSeconds);

    double Level(double t) const;
    double Length() const { return gate_ + adsr_.release; }

private:
    double Held(double t) const;

    Adsr adsr_;
    double gate_;
};

}  // namespace synth
