/*
 * Holds audio as one float vector per channel, all of equal length, and gives direct access to the
 * samples. A sized buffer starts out silent, so callers can mix into it by adding.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace synth {

// Planar float audio, nominal range [-1, 1].
class AudioBuffer {
public:
    AudioBuffer() = default;
    AudioBuffer(int channels, size_t frames);

    int Channels() const { return static_cast<int>(channels_.size()); }
    size_t Frames() const { return frames_; }

    // No bounds check here or in At; a default-constructed buffer has no valid channel index.
    float* Data(int channel) { return channels_[channel].data(); }
    const float* Data(int channel) const { return channels_[channel].data(); }
    float& At(int channel, size_t frame) { return channels_[channel][frame]; }
    float At(int channel, size_t frame) const { return channels_[channel][frame]; }

    float Peak() const;
    void Scale(float gain);
    // Both buffers must have the same shape.
    void Add(const AudioBuffer& other, float gain = 1.0f);

private:
    std::vector<std::vector<float>> channels_;
    size_t frames_ = 0;
};

}  // namespace synth
