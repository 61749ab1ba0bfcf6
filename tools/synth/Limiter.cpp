#include "synth/Limiter.h"

#include "synth/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth {

Limiter::Limiter(double thresholdDb, double lookaheadSeconds, double releaseSeconds, double sampleRate)
    : threshold_(DbToGain(thresholdDb)),
      rampStep_(1.0 / std::max(1.0, lookaheadSeconds * sampleRate)),
      recovery_(1.0 - std::exp(-1.0 / std::max(1.0, releaseSeconds * sampleRate))) {}

void Limiter::Process(AudioBuffer& buffer, bool circular) const {
    const size_t n = buffer.Frames();
    if (n == 0) return;
    std::vector<double> gain(n);
    for (size_t i = 0; i < n; ++i) {
        double peak = 0.0;
        for (int c = 0; c < buffer.Channels(); ++c) peak = std::max(peak, std::fabs(double(buffer.At(c, i))));
        gain[i] = peak > threshold_ ? threshold_ / peak : 1.0;
    }
    // Going backwards, let the gain rise by at most one step per sample: forwards, it then
    // falls gradually into each peak. Two rounds settle a circular buffer.
    const size_t rounds = circular ? 2 : 1;
    double carry = 1.0;
    for (size_t k = 0; k < rounds * n; ++k) {
        const size_t i = n - 1 - k % n;
        carry = std::min(gain[i], carry + rampStep_);
        gain[i] = carry;
    }
    carry = 1.0;
    for (size_t k = 0; k < rounds * n; ++k) {
        const size_t i = k % n;
        carry = std::min(gain[i], carry + (1.0 - carry) * recovery_);
        gain[i] = carry;
    }
    for (int c = 0; c < buffer.Channels(); ++c)
        for (size_t i = 0; i < n; ++i) buffer.At(c, i) = static_cast<float>(buffer.At(c, i) * gain[i]);
}

void Limiter::Ceiling(AudioBuffer& buffer, double ceilingDb, bool raise) {
    const double peak = buffer.Peak();
    // A hair under the ceiling so float rounding can't land a sample above it.
    const double ceiling = DbToGain(ceilingDb) * (1.0 - 1e-6);
    if (peak <= 0.0 || (!raise && peak <= ceiling)) return;
    buffer.Scale(static_cast<float>(ceiling / peak));
}

}  // namespace synth
