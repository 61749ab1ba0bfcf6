#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Sound data at the mixer's rate: float samples, mono or stereo, interleaved. Long clips (the
// music) are streamed: loading keeps the file's bytes and reads only its header, and the samples
// are decoded on a worker the first time a sound device mixes the clip, so a silent (headless)
// run never decodes them.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    // Clips with more sound data than this are streamed.
    static constexpr size_t kStreamBytes = size_t{1} << 20;

    // WAV files: 16-bit PCM or 32-bit float, mono or stereo, any rate.
    // "Sounds/JumpSound" reads Sounds/JumpSound.wav from the asset folders; cached by path.
    // nullptr (and an error line) when the file is missing or not a WAV the game can play.
    static std::shared_ptr<const AudioClip> Load(const std::string& assetPath);
    // A clip from samples already at kSampleRate (synthesized sounds, tests).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);
    static void ClearCache();

    AudioClip(std::string name, int channels, std::vector<float> samples, std::string path = {});
    // A streamed clip of `frames` frames whose samples `decode` gives when first asked for.
    AudioClip(std::string name, int channels, int64_t frames, std::function<std::vector<float>()> decode,
              std::string path);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The asset name ("JumpSound") and the path it was loaded by ("Sounds/JumpSound").
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    float length() const { return static_cast<float>(static_cast<double>(frames_) / kSampleRate); }
    // Decodes a streamed clip first, waiting for it.
    const std::vector<float>& samples() const;
    // The samples if they are decoded; otherwise null, and a streamed clip's decoding starts on
    // a worker. Never waits (the device callback asks).
    const float* TrySamples() const;
    bool decoded() const { return decoded_.load(std::memory_order_acquire); }

private:
    void Decode() const;

    std::string name_;
    std::string path_;
    int channels_;
    int64_t frames_;
    std::function<std::vector<float>()> decode_;
    mutable std::vector<float> samples_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> decoded_{true};
    mutable std::atomic<bool> workerStarted_{false};
    mutable std::thread worker_;
};

}  // namespace engine
