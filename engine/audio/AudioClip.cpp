#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetFiles.h"

#include <cmath>
#include <filesystem>
#include <cstring>
#include <map>
#include <span>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

std::vector<float> ToFloat(const WavFormat& fmt, const uint8_t* data, size_t bytes) {
    std::vector<float> out;
    if (fmt.format == kFormatPcm) {
        out.resize(bytes / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(static_cast<int16_t>(U16(data + 2 * i))) / 32768.0f;
    } else {
        out.resize(bytes / 4);
        for (size_t i = 0; i < out.size(); ++i) {
            const uint32_t bits = U32(data + 4 * i);
            std::memcpy(&out[i], &bits, sizeof(float));
        }
    }
    return out;
}

// Linear resampling to the mixer's rate; the game's sounds are already at that rate.
std::vector<float> Resample(const std::vector<float>& in, int channels, uint32_t rate) {
    if (rate == static_cast<uint32_t>(AudioClip::kSampleRate)) return in;
    const size_t inFrames = in.size() / static_cast<size_t>(channels);
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    const auto outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames) / step));
    std::vector<float> out(outFrames * static_cast<size_t>(channels));
    for (size_t f = 0; f < outFrames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i0 = static_cast<size_t>(pos);
        const size_t i1 = std::min(i0 + 1, inFrames - 1);
        const auto t = static_cast<float>(pos - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            const float a = in[i0 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            const float b = in[i1 * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = a + (b - a) * t;
        }
    }
    return out;
}

struct Decoded {
    int channels = 0;
    std::vector<float> samples;
};

bool Decode(const std::string& name, const std::string& text, Decoded& out, std::string& error) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::filesystem::path file(name);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + " is not a WAV file";
        return false;
    }
    WavFormat fmt;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t avail = std::min(size, bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            fmt.format = U16(chunk + 8);
            fmt.channels = U16(chunk + 10);
            fmt.rate = U32(chunk + 12);
            fmt.bits = U16(chunk + 22);
            if (fmt.format == kFormatExtensible && avail >= 26) fmt.format = U16(chunk + 8 + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = avail;
        }
        at += 8 + size + (size & 1);
    }
    const bool pcm16 = fmt.format == kFormatPcm && fmt.bits == 16;
    const bool float32 = fmt.format == kFormatFloat && fmt.bits == 32;
    if (!pcm16 && !float32) {
        error = file.string() + ": only 16-bit PCM or 32-bit float WAV files are supported";
        return false;
    }
    if (fmt.channels != 1 && fmt.channels != 2) {
        error = file.string() + ": only mono or stereo is supported, not " + std::to_string(fmt.channels) + " channels";
        return false;
    }
    if (fmt.rate == 0) {
        error = file.string() + " has no sample rate";
        return false;
    }
    if (!data) {
        error = file.string() + " has no sound data";
        return false;
    }
    out.channels = fmt.channels;
    out.samples = Resample(ToFloat(fmt, data, dataBytes), fmt.channels, fmt.rate);
    return true;
}

std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, std::string path)
    : name_(std::move(name)),
      path_(std::move(path)),
      channels_(channels),
      frames_(channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0),
      samples_(std::move(samples)) {
    samples_.resize(static_cast<size_t>(frames_ * channels_));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    if (channels != 1 && channels != 2) return nullptr;
    return std::make_shared<const AudioClip>(std::move(name), channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& assetPath) {
    if (auto it = Cache().find(assetPath); it != Cache().end()) return it->second;
    const bool hasExtension = assetPath.size() > 4 && assetPath.compare(assetPath.size() - 4, 4, ".wav") == 0;
    const std::string relative = hasExtension ? assetPath : assetPath + ".wav";
    std::string bytes, error;
    if (!AssetFiles::Read(relative, bytes, error)) {
        Log::Error("audio: no clip {} ({})", assetPath, error);
        return nullptr;
    }
    Decoded decoded;
    if (!Decode(relative, bytes, decoded, error)) {
        Log::Error("audio: clip {}: {}", assetPath, error);
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(std::filesystem::path(relative).stem().string(), decoded.channels,
                                                  std::move(decoded.samples), assetPath);
    Cache()[assetPath] = clip;
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine
