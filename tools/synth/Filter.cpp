/*
 * Filters samples one by one, as a biquad or a one-pole depending on the type. SetCutoff turns a
 * frequency into coefficients, and Process applies them to state kept between samples, so one
 * Filter must see a single signal in order. For a sweep, Process also counts samples and calls
 * SetCutoff again as the cutoff moves.
 */
#include "synth/Filter.h"

#include "synth/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

FilterType ParseType(const std::string& name) {
    if (name == "lowpass") return FilterType::Lowpass;
    if (name == "highpass") return FilterType::Highpass;
    if (name == "bandpass") return FilterType::Bandpass;
    if (name == "lowpass1") return FilterType::OnePoleLowpass;
    if (name == "highpass1") return FilterType::OnePoleHighpass;
    throw std::runtime_error("unknown filter type \"" + name + "\"");
}

// Samples between coefficient updates in a sweep, which saves running exp, sin and cos for every
// sample.
constexpr size_t kSweepStride = 8;

}  // namespace

FilterSettings FilterSettings::FromJson(const nlohmann::json& j) {
    CheckKeys(j, {"type", "freq", "q", "to", "time"}, "filter");
    FilterSettings s;
    s.type = ParseType(j.at("type").get<std::string>());
    s.freq = j.at("freq").get<double>();
    s.q = j.value("q", s.q);
    s.to = j.value("to", 0.0);
    s.time = j.value("time", 0.0);
    if (s.freq <= 0.0 || s.q <= 0.0) throw std::runtime_error("filter: freq and q must be positive");
    return s;
}

Filter::Filter(const FilterSettings& settings, double sampleRate) : settings_(settings), sampleRate_(sampleRate) {
    SetCutoff(settings_.freq);
}

void Filter::SetCutoff(double hz) {
    // Holds the cutoff below half the sample rate: at 48000 Hz the upper limit is 21600 Hz.
    hz = std::clamp(hz, 10.0, 0.45 * sampleRate_);
    const double w0 = 2.0 * std::numbers::pi * hz / sampleRate_;
    if (settings_.type == FilterType::OnePoleLowpass || settings_.type == FilterType::OnePoleHighpass) {
        // The share of the gap between state and input that is closed per sample.
        pole_ = 1.0 - std::exp(-w0);
        return;
    }
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * settings_.q);
    const double a0 = 1.0 + alpha;
    switch (settings_.type) {
        case FilterType::Lowpass:
            b0_ = b2_ = (1.0 - cw) / 2.0 / a0;
            b1_ = (1.0 - cw) / a0;
            break;
        case FilterType::Highpass:
            b0_ = b2_ = (1.0 + cw) / 2.0 / a0;
            b1_ = -(1.0 + cw) / a0;
            break;
        // Only Bandpass gets here, since the one-pole types have already returned.
        default:
            b0_ = alpha / a0;
            b1_ = 0.0;
            b2_ = -alpha / a0;
            break;
    }
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Filter::Process(float x) {
    // The extra stride lets one update land at or past the end, so the cutoff settles on its
    // target. If the sweep lasts 100 samples, updates at 96 and 104 give u = 0.96 and then 1.
    if (settings_.Sweeps() && sample_ % kSweepStride == 0 &&
        static_cast<double>(sample_) <= settings_.time * sampleRate_ + kSweepStride) {
        const double u = std::min(1.0, static_cast<double>(sample_) / sampleRate_ / settings_.time);
        // Equal times give equal frequency ratios: from 200 to 800 Hz, the halfway point is 400
        // Hz.
        SetCutoff(settings_.freq * std::pow(settings_.to / settings_.freq, u));
    }
    ++sample_;
    if (settings_.type == FilterType::OnePoleLowpass || settings_.type == FilterType::OnePoleHighpass) {
        z1_ += pole_ * (x - z1_);
        return static_cast<float>(settings_.type == FilterType::OnePoleLowpass ? z1_ : x - z1_);
    }
    const double y = b0_ * x + z1_;
    // Needs the previous z2_, so it must run before the next line replaces it.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

void Filter::Process(float* data, size_t count) {
    for (size_t i = 0; i < count; ++i) data[i] = Process(data[i]);
}

}  // namespace synth
