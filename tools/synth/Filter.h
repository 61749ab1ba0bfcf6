#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>

namespace synth {

enum class FilterType { Lowpass, Highpass, Bandpass, OnePoleLowpass, OnePoleHighpass };

struct FilterSettings {
    FilterType type = FilterType::Lowpass;
    double freq = 1000.0;
    double q = 0.7071;
    // When to > 0 the cutoff glides exponentially from freq to `to` over `time` seconds.
    double to = 0.0;
    double time = 0.0;

    bool Sweeps() const { return to > 0.0 && time > 0.0; }
    static FilterSettings FromJson(const nlohmann::json& j);
};

// RBJ biquads (transposed direct form II) and one-pole filters.
class Filter {
public:
    Filter(const FilterSettings& settings, double sampleRate);

    float Process(float x);
    void Process(float* data, size_t count);

private:
    void SetCutoff(double hz);

    FilterSettings settings_;
    double sampleRate_;
    size_t sample_ = 0;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
    double pole_ = 0;
};

}  // namespace synth
