/*
 * Generates one waveform sample per call from a phase counted in cycles. Next works out the value
 * at the current phase and then advances it, so the frequency may change on every call without a
 * jump in phase. Saw and square have their jumps smoothed by Blep.
 */
#include "synth/Oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace synth {
namespace {

// Band-limited step correction around a discontinuity at phase 0 (PolyBLEP).
double Blep(double t, double dt) {
    // The correction runs from -1 just after the jump to 0 one step later, and from 0 up to 1 just
    // before it. A saw at phase 0 therefore gives -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Wave ParseWave(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    throw std::runtime_error("unknown wave \"" + name + "\"");
}

Oscillator::Oscillator(Wave wave, double sampleRate, uint32_t seed, double duty, double phase)
    : wave_(wave), sampleRate_(sampleRate), duty_(duty), phase_(phase), noise_(seed) {}

float Oscillator::Next(double freqHz) {
    // At most half a cycle per sample, so a single subtraction is enough to wrap the phase.
    const double dt = std::min(std::fabs(freqHz) / sampleRate_, 0.5);
    double v = 0.0;
    switch (wave_) {
        case Wave::Sine: v = std::sin(2.0 * std::numbers::pi * phase_); break;
        case Wave::Saw: v = 2.0 * phase_ - 1.0 - Blep(phase_, dt); break;
        case Wave::Square: {
            v = phase_ < duty_ ? 1.0 : -1.0;
            v += Blep(phase_, dt);
            // Shifts the phase so that the falling edge lands on 0: with duty 0.25, phase 0.25
            // becomes 0.
            v -= Blep(std::fmod(phase_ + 1.0 - duty_, 1.0), dt);
            v -= 2.0 * duty_ - 1.0;  // a pulse narrower than half has a DC offset
            break;
        }
        case Wave::Triangle: v = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_; break;
        case Wave::Noise: v = noise_.Next(); break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(v);
}

}  // namespace synth
