#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound data at the mixer's rate: float samples, mono or stereo, interleaved.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // WAV files: 16-bit PCM or 32-bit float, mono or stereo, any rate.
    // "Sounds/JumpSound" reads Sounds/JumpSound.wav from the asset folders; cached by path.
    // nullptr (and an error line) when the file is missing or not a WAV the game can play.
    static std::shared_ptr<const AudioClip> Load(const std::string& assetPath);
    // A clip from samples already at kSampleRate (synthesized sounds, tests).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);
    static void ClearCache();

    AudioClip(std::string name, int channels, std::vector<float> samples, std::string path = {});

    // The asset name ("JumpSound") and the path it was loaded by ("Sounds/JumpSound").
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    float length() const { return static_cast<float>(static_cast<double>(frames_) / kSampleRate); }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    std::string path_;
    int channels_;
    int64_t frames_;
    std::vector<float> samples_;
};

}  // namespace engine
