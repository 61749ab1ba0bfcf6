/*
 * Turns audio into its room tail by feeding a mono sum of the input into one bank of delay lines
 * per output channel. Process drives the sample loop and Run advances a single bank by one sample,
 * so samples must arrive in playing order. The constructor sizes the lines for the sample rate.
 */
#include "synth/Reverb.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// Mutually prime-ish lengths in samples at 44.1 kHz.
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kWetGain = 3.0f;

// Keeps delay times equal at other rates: 1116 samples become 1215 at 48 kHz. The minimum of one
// keeps the modulo in Run from dividing by zero.
size_t Scaled(int samples, double sampleRate) {
    return std::max<size_t>(1, static_cast<size_t>(std::lround(samples * sampleRate / 44100.0)));
}

}  // namespace

// Capping room at 0.98 holds the comb feedback below 1, so the tail dies away.
Reverb::Reverb(double room, double damp, double width, double sampleRate)
    : feedback_(static_cast<float>(std::clamp(room, 0.0, 0.98))),
      damp_(static_cast<float>(std::clamp(damp, 0.0, 0.99))),
      width_(static_cast<float>(std::clamp(width, 0.0, 1.0))) {
    for (int c = 0; c < 2; ++c) {
        const int spread = c * kStereoSpread;
        for (int len : kCombLengths)
            channels_[c].combs.push_back({std::vector<float>(Scaled(len + spread, sampleRate), 0.0f)});
        for (int len : kAllpassLengths)
            channels_[c].allpasses.push_back({std::vector<float>(Scaled(len + spread, sampleRate), 0.0f)});
    }
}

float Reverb::Run(Channel& ch, float in) {
    float sum = 0.0f;
    for (auto& comb : ch.combs) {
        const float out = comb.line[comb.pos];
        comb.store = out * (1.0f - damp_) + comb.store * damp_;
        comb.line[comb.pos] = in + comb.store * feedback_;
        comb.pos = (comb.pos + 1) % comb.line.size();
        sum += out;
    }
    for (auto& ap : ch.allpasses) {
        const float delayed = ap.line[ap.pos];
        ap.line[ap.pos] = sum + delayed * 0.5f;
        ap.pos = (ap.pos + 1) % ap.line.size();
        sum = delayed - sum;
    }
    return sum;
}

void Reverb::Process(AudioBuffer& buffer) {
    const bool stereo = buffer.Channels() > 1;
    // Width 1 gives 3.0 and 0, keeping the banks apart; width 0 gives 1.5 and 1.5, so both sides
    // match.
    const float direct = kWetGain * (0.5f + 0.5f * width_);
    const float cross = kWetGain * (0.5f - 0.5f * width_);
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        // Doubling a mono sample matches a stereo pair with equal channels.
        const float in = kInputGain * (stereo ? buffer.At(0, i) + buffer.At(1, i) : 2.0f * buffer.At(0, i));
        const float l = Run(channels_[0], in);
        if (!stereo) {
            buffer.At(0, i) = kWetGain * l;
            continue;
        }
        const float r = Run(channels_[1], in);
        buffer.At(0, i) = l * direct + r * cross;
        buffer.At(1, i) = r * direct + l * cross;
    }
}

}  // namespace synth
