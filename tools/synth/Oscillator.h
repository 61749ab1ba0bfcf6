#pragma once

#include "synth/Noise.h"

#include <cstdint>
#include <string>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

Wave ParseWave(const std::string& name);

class Oscillator {
public:
    // phase is in cycles, [0, 1). duty is the high fraction of a square wave.
    Oscillator(Wave wave, double sampleRate, uint32_t seed, double duty = 0.5, double phase = 0.0);

    // Returns the current sample and advances by one sample at freqHz.
    float Next(double freqHz);

private:
    Wave wave_;
    double sampleRate_;
    double duty_;
    double phase_;
    Noise noise_;
};

}  // namespace synth
