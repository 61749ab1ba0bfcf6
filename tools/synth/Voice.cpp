/*
 * Builds voices from JSON and synthesises them as mono sample vectors. Both render paths create
 * the oscillators of a layer, average them, apply tremolo, run the filters in order and add the
 * result, scaled by the layer gain, to the output. Render follows a note with envelope and pitch
 * movement, and its length depends on the layers. RenderDrone fills a fixed number of frames and
 * adjusts frequencies so that the end meets the start. Rendering leaves the voice unchanged, so
 * one voice can serve many notes.
 */
#include "synth/Voice.h"

#include "synth/JsonFields.h"
#include "synth/Noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Extra seconds rendered past the envelope so filters can ring out instead of being cut off; 1323
// samples at 44.1 kHz.
constexpr double kFilterTail = 0.03;

// Pitch offset in semitones at time t, held at the full amount once sweepTime has passed. A time
// of zero or less applies the whole offset from the first sample.
double SweepAt(const Layer& l, double t) {
    if (l.sweepSemitones == 0.0) return 0.0;
    if (l.sweepTime <= 0.0 || t >= l.sweepTime) return l.sweepSemitones;
    const double u = t / l.sweepTime;
    if (!l.sweepExponential) return l.sweepSemitones * u;
    constexpr double k = 5.0;
    // Dividing by 1 - exp(-k) makes the curve land exactly on the full offset at u = 1, so there
    // is no pitch step at sweepTime. Halfway through a 12 semitone sweep it has covered about
    // 11.1, where the linear curve has covered 6.
    return l.sweepSemitones * (1.0 - std::exp(-k * u)) / (1.0 - std::exp(-k));
}

double Tremolo(const Layer& l, double rate, double t) {
    return 1.0 - l.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * rate * t));
}

std::vector<Oscillator> MakeOscillators(const Layer& l, uint32_t seed, size_t layerIndex, double sr) {
    std::vector<Oscillator> oscs;
    const size_t n = l.detuneCents.size();
    for (size_t k = 0; k < n; ++k) {
        // Spread starting phases so unison copies don't start in phase and spike.
        const double phase = static_cast<double>(k) / static_cast<double>(n);
        // Layer 1, oscillator 2 passes 66 plus the layer's own seed. The step of 64 keeps these
        // indices distinct between layers while a layer has at most 64 detune values and the layer
        // seeds are equal.
        oscs.emplace_back(l.wave, sr, Noise::Mix(seed, static_cast<uint32_t>(layerIndex * 64 + k) + l.seed),
                          l.duty, phase);
    }
    return oscs;
}

}  // namespace

Layer Layer::FromJson(const nlohmann::json& j) {
    CheckKeys(j, {"wave", "duty", "freq", "transpose", "detune", "sweep", "vibrato", "tremolo", "env", "filters",
                  "gain_db", "seed"},
              "layer");
    Layer l;
    l.wave = ParseWave(j.value("wave", std::string("sine")));
    l.duty = std::clamp(j.value("duty", l.duty), 0.01, 0.99);
    l.fixedFreq = j.value("freq", 0.0);
    l.transpose = j.value("transpose", 0.0);
    if (j.contains("detune")) {
        l.detuneCents = j.at("detune").get<std::vector<double>>();
        // An empty list would create no oscillators, and the 1 / oscs.size() scaling in the render
        // methods would divide by zero.
        if (l.detuneCents.empty()) throw std::runtime_error("layer: detune needs at least one value");
    }
    if (j.contains("sweep")) {
        const auto& s = j.at("sweep");
        CheckKeys(s, {"semitones", "time", "curve"}, "sweep");
        l.sweepSemitones = s.at("semitones").get<double>();
        l.sweepTime = s.at("time").get<double>();
        const auto curve = s.value("curve", std::string("linear"));
        if (curve != "linear" && curve != "exp") throw std::runtime_error("sweep: curve is linear or exp");
        l.sweepExponential = curve == "exp";
    }
    if (j.contains("vibrato")) {
        const auto& v = j.at("vibrato");
        CheckKeys(v, {"rate", "semitones"}, "vibrato");
        l.vibratoRate = v.at("rate").get<double>();
        l.vibratoSemitones = v.at("semitones").get<double>();
    }
    if (j.contains("tremolo")) {
        const auto& t = j.at("tremolo");
        CheckKeys(t, {"rate", "depth"}, "tremolo");
        l.tremoloRate = t.at("rate").get<double>();
        l.tremoloDepth = std::clamp(t.at("depth").get<double>(), 0.0, 1.0);
    }
    if (j.contains("env")) l.env = Adsr::FromJson(j.at("env"));
    if (j.contains("filters"))
        for (const auto& f : j.at("filters")) l.filters.push_back(FilterSettings::FromJson(f));
    l.gain = DbToGain(j.value("gain_db", 0.0));
    l.seed = j.value("seed", 0u);
    return l;
}

Voice Voice::FromJson(const nlohmann::json& j) {
    Voice v;
    if (j.contains("layers")) {
        CheckKeys(j, {"layers"}, "voice");
        for (const auto& l : j.at("layers")) v.layers_.push_back(Layer::FromJson(l));
    } else {
        v.layers_.push_back(Layer::FromJson(j));
    }
    if (v.layers_.empty()) throw std::runtime_error("voice: no layers");
    return v;
}

// This is a maximum, not a sum: layers with 0.21 s and 0.405 s of attack plus decay give 0.405 s.
// Release is left out because Render adds it after the gate.
double Voice::RingTime() const {
    double t = 0.0;
    for (const auto& l : layers_) t = std::max(t, l.env.attack + l.env.decay);
    return t;
}

std::vector<float> Voice::Render(double noteHz, double gateSeconds, uint32_t seed, double sr) const {
    std::vector<float> out;
    std::vector<float> buf;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const Layer& l = layers_[li];
        const Envelope env(l.env, gateSeconds);
        const double tail = l.filters.empty() ? 0.0 : kFilterTail;
        const size_t n = static_cast<size_t>(std::ceil((env.Length() + tail) * sr));
        // Layers may differ in length. The output only grows, and the added zeros let a longer
        // layer ring on alone.
        if (out.size() < n) out.resize(n, 0.0f);

        const double base = (l.fixedFreq > 0.0 ? l.fixedFreq : noteHz) * std::exp2(l.transpose / 12.0);
        std::vector<double> detune;
        for (double c : l.detuneCents) detune.push_back(std::exp2(c / 1200.0));
        auto oscs = MakeOscillators(l, seed, li, sr);
        // Averages the detuned copies, so adding more of them does not raise the possible peak.
        const double norm = 1.0 / static_cast<double>(oscs.size());

        buf.assign(n, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / sr;
            double semis = SweepAt(l, t);
            if (l.vibratoSemitones != 0.0) semis += l.vibratoSemitones * std::sin(kTwoPi * l.vibratoRate * t);
            // Sweep and vibrato add up in semitones before the conversion to a ratio, so an offset
            // is the same musical interval at high and low notes.
            const double f = base * std::exp2(semis / 12.0);
            double s = 0.0;
            for (size_t k = 0; k < oscs.size(); ++k) s += oscs[k].Next(f * detune[k]);
            buf[i] = static_cast<float>(s * norm * env.Level(t) * Tremolo(l, l.tremoloRate, t));
        }
        // Runs after the envelope and over the full n samples, which is what fills the tail with
        // the filter's ringing. A new Filter per call keeps state from leaking between notes.
        for (const auto& settings : l.filters) Filter(settings, sr).Process(buf.data(), n);
        for (size_t i = 0; i < n; ++i) out[i] += buf[i] * static_cast<float>(l.gain);
    }
    return out;
}

std::vector<float> Voice::RenderDrone(size_t frames, uint32_t seed, double sr) const {
    const double loopSeconds = static_cast<double>(frames) / sr;
    auto wholeCycles = [&](double hz) {
        // Rounds to a frequency that completes whole cycles in the loop, with at least one. In a 2
        // s loop 440.3 Hz is 880.6 cycles, which becomes 881 cycles or 440.5 Hz.
        return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
    };
    std::vector<float> out(frames, 0.0f);
    std::vector<float> buf(frames);
    for (size_t li = 0; li < layers_.size(); ++li) {
        const Layer& l = layers_[li];
        if (l.sweepSemitones != 0.0 || l.vibratoSemitones != 0.0)
            throw std::runtime_error("drone: sweep and vibrato cannot loop seamlessly");
        for (const auto& f : l.filters)
            if (f.Sweeps()) throw std::runtime_error("drone: filter sweeps cannot loop seamlessly");

        // A drone has no note to follow, so layers without a fixed pitch use 440 Hz.
        const double base = (l.fixedFreq > 0.0 ? l.fixedFreq : 440.0) * std::exp2(l.transpose / 12.0);
        std::vector<double> freqs;
        // Rounding comes after detuning because each copy must close its own cycle. In short
        // loops, close detunes can land on the same frequency.
        for (double c : l.detuneCents) freqs.push_back(wholeCycles(base * std::exp2(c / 1200.0)));
        const double tremoloRate = l.tremoloDepth > 0.0 ? wholeCycles(l.tremoloRate) : 0.0;
        auto oscs = MakeOscillators(l, seed, li, sr);
        const double norm = 1.0 / static_cast<double>(oscs.size());

        for (size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sr;
            double s = 0.0;
            for (size_t k = 0; k < oscs.size(); ++k) s += oscs[k].Next(freqs[k]);
            buf[i] = static_cast<float>(s * norm * Tremolo(l, tremoloRate, t));
        }
        for (const auto& settings : l.filters) {
            // A pass over a copy brings the filter to the state it has when the loop comes round.
            Filter filter(settings, sr);
            std::vector<float> warm = buf;
            filter.Process(warm.data(), frames);
            // The filtered result becomes the input of the next filter, so that one is warmed up
            // on an already settled loop.
            filter.Process(buf.data(), frames);
        }
        for (size_t i = 0; i < frames; ++i) out[i] += buf[i] * static_cast<float>(l.gain);
    }
    return out;
}

}  // namespace synth
