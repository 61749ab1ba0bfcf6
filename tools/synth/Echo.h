#pragma once

#include "synth/AudioBuffer.h"

#include <cstddef>
#include <vector>

namespace synth {

// Feedback delay with a darkening filter in the loop; ping-pong bounces the repeats between
// the channels of a stereo buffer. State carries over between calls.
class Echo {
public:
    Echo(double delaySeconds, double feedback, double damp, bool pingPong, double sampleRate);

    // Replaces the buffer with its echoes (wet only).
    void Process(AudioBuffer& buffer);

private:
    std::vector<float> left_, right_;
    size_t pos_ = 0;
    float feedback_;
    float damp_;
    bool pingPong_;
    float toneL_ = 0.0f, toneR_ = 0.0f;
};

}  // namespace synth
