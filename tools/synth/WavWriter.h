#pragma once

#include "synth/AudioBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// 16-bit PCM RIFF/WAVE, channels interleaved.
class WavWriter {
public:
    static std::vector<uint8_t> Encode(const AudioBuffer& buffer, int sampleRate);
    // Writes through a temporary file, so a failed run never leaves a partial output behind.
    static void Write(const std::string& path, const AudioBuffer& buffer, int sampleRate);
};

}  // namespace synth
