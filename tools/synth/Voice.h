#pragma once

#include "synth/Envelope.h"
#include "synth/Filter.h"
#include "synth/Oscillator.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

// One oscillator stack with its pitch movement, envelope and filters.
struct Layer {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double fixedFreq = 0.0;  // > 0: plays this pitch whatever note is asked for
    double transpose = 0.0;  // semitones
    std::vector<double> detuneCents{0.0};
    double sweepSemitones = 0.0;
    double sweepTime = 0.0;
    bool sweepExponential = false;
    double vibratoRate = 0.0;
    double vibratoSemitones = 0.0;
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;
    Adsr env;
    std::vector<FilterSettings> filters;
    double gain = 1.0;
    uint32_t seed = 0;

    static Layer FromJson(const nlohmann::json& j);
};

// A sound source: one or more layers summed.
class Voice {
public:
    // Either {"layers": [...]} or a single layer object.
    static Voice FromJson(const nlohmann::json& j);

    // A note of gateSeconds (plus release); noteHz is used by layers without a fixed pitch.
    std::vector<float> Render(double noteHz, double gateSeconds, uint32_t seed, double sampleRate) const;

    // A steady sound exactly `frames` long that continues seamlessly from its end into its start:
    // pitches and tremolo rates are rounded to whole cycles per loop and filters run circularly.
    // Envelopes are not applied; sweeps and vibrato are rejected.
    std::vector<float> RenderDrone(size_t frames, uint32_t seed, double sampleRate) const;

    // Longest attack + decay over the layers: the gate that lets a one-shot hit ring out.
    double RingTime() const;

private:
    std::vector<Layer> layers_;
};

}  // namespace synth
