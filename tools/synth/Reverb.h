#pragma once

#include "synth/AudioBuffer.h"

#include <cstddef>
#include <vector>

namespace synth {

// Schroeder-style room: parallel damped combs into series allpasses, one set per channel
// with slightly different lengths for width. State carries over between calls.
class Reverb {
public:
    // room sets the comb feedback (decay), damp the high-frequency loss per pass.
    Reverb(double room, double damp, double width, double sampleRate);

    // Replaces the buffer with the reverberated signal (wet only).
    void Process(AudioBuffer& buffer);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        size_t pos = 0;
    };
    struct Channel {
        std::vector<Comb> combs;
        std::vector<Allpass> allpasses;
    };

    float Run(Channel& ch, float in);

    Channel channels_[2];
    float feedback_;
    float damp_;
    float width_;
};

}  // namespace synth
