/*
 * Converts float audio to 16-bit WAV bytes and stores them on disk. Encode builds the complete
 * file in memory, header first, then one sample per channel for each frame. Write encodes before
 * touching the file system, so audio that is too long fails without creating a file.
 */
#include "synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace synth {
namespace {

// Low byte first, as RIFF requires: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Copies exactly four characters without a terminator, so tag must have at least four; "fmt "
// needs its trailing space.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> WavWriter::Encode(const AudioBuffer& buffer, int sampleRate) {
    const uint16_t channels = static_cast<uint16_t>(buffer.Channels());
    const uint16_t blockAlign = static_cast<uint16_t>(channels * 2);
    const uint64_t dataBytes = static_cast<uint64_t>(buffer.Frames()) * blockAlign;
    // The RIFF size field is 32 bits and counts the data plus 36 header bytes, so the sum has to
    // fit.
    if (dataBytes > 0xFFFFFFFFull - 36) throw std::runtime_error("audio too long for a WAV file");

    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(36 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataBytes));
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        for (int c = 0; c < channels; ++c) {
            // Without the clamp, louder samples would wrap to the opposite sign in int16_t. Full
            // scale maps to 32767 and -32767.
            const float v = std::clamp(buffer.At(c, i), -1.0f, 1.0f);
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
        }
    }
    return out;
}

void WavWriter::Write(const std::string& path, const AudioBuffer& buffer, int sampleRate) {
    const auto bytes = Encode(buffer, sampleRate);
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    // Placed beside the target, so the rename stays within one directory.
    const std::filesystem::path temp = target.string() + ".part";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, target);
}

}  // namespace synth
