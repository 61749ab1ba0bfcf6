/*
 * Runs audio through two delay lines of equal length that share one position. Each step reads the
 * oldest samples, which become the output, then overwrites them with new input plus damped
 * feedback.
 */
#include "synth/Echo.h"

#include <algorithm>
#include <cmath>

namespace synth {

// The lines hold at least one sample because Process wraps the position modulo their length.
// Feedback stays at or below 0.95, so repeats die away.
Echo::Echo(double delaySeconds, double feedback, double damp, bool pingPong, double sampleRate)
    : left_(std::max<size_t>(1, static_cast<size_t>(std::llround(delaySeconds * sampleRate))), 0.0f),
      right_(left_.size(), 0.0f),
      feedback_(static_cast<float>(std::clamp(feedback, 0.0, 0.95))),
      damp_(static_cast<float>(std::clamp(damp, 0.0, 0.99))),
      pingPong_(pingPong) {}

void Echo::Process(AudioBuffer& buffer) {
    const bool stereo = buffer.Channels() > 1;
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        const float outL = left_[pos_];
        const float outR = right_[pos_];
        toneL_ = outL * (1.0f - damp_) + toneL_ * damp_;
        toneR_ = outR * (1.0f - damp_) + toneR_ * damp_;
        const float inL = buffer.At(0, i);
        const float inR = stereo ? buffer.At(1, i) : inL;
        // Input enters the left line only and each line feeds the other, so repeats alternate
        // left, right, left.
        if (stereo && pingPong_) {
            left_[pos_] = 0.5f * (inL + inR) + feedback_ * toneR_;
            right_[pos_] = feedback_ * toneL_;
        } else {
            left_[pos_] = inL + feedback_ * toneL_;
            right_[pos_] = inR + feedback_ * toneR_;
        }
        pos_ = (pos_ + 1) % left_.size();
        buffer.At(0, i) = outL;
        if (stereo) buffer.At(1, i) = outR;
    }
}

}  // namespace synth
