#pragma once

#include "synth/AudioBuffer.h"

namespace synth {

// Peak limiter with look-ahead: the gain ramps down before a peak and recovers after it, and
// never lets a sample exceed the threshold. Channels share one gain.
class Limiter {
public:
    Limiter(double thresholdDb, double lookaheadSeconds, double releaseSeconds, double sampleRate);

    // circular: the buffer is one period of a loop, so gain changes wrap around its ends.
    void Process(AudioBuffer& buffer, bool circular) const;

    // Scales the buffer so its peak is at most ceilingDb; with raise, brings it up to exactly that.
    static void Ceiling(AudioBuffer& buffer, double ceilingDb, bool raise);

private:
    double threshold_;
    double rampStep_;
    double recovery_;
};

}  // namespace synth
