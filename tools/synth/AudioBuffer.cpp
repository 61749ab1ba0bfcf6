/*
 * Whole-buffer operations on planar samples: allocating silence, finding the largest magnitude,
 * and scaling or mixing in place. Each channel is a vector of its own, so the loops finish one
 * channel before starting the next.
 */
#include "synth/AudioBuffer.h"

#include <cmath>
#include <stdexcept>

namespace synth {

AudioBuffer::AudioBuffer(int channels, size_t frames)
    : channels_(static_cast<size_t>(channels), std::vector<float>(frames, 0.0f)), frames_(frames) {}

float AudioBuffer::Peak() const {
    float peak = 0.0f;
    for (const auto& ch : channels_)
        for (float v : ch) peak = std::max(peak, std::fabs(v));
    return peak;
}

void AudioBuffer::Scale(float gain) {
    for (auto& ch : channels_)
        for (float& v : ch) v *= gain;
}

// Throws before touching a sample, so a mismatch leaves this buffer unchanged.
void AudioBuffer::Add(const AudioBuffer& other, float gain) {
    if (other.Channels() != Channels() || other.Frames() != frames_)
        throw std::logic_error("AudioBuffer::Add: shape mismatch");
    for (size_t c = 0; c < channels_.size(); ++c)
        for (size_t i = 0; i < frames_; ++i) channels_[c][i] += other.channels_[c][i] * gain;
}

}  // namespace synth
