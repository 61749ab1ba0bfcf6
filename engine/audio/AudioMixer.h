#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The playing voices and their mixing into interleaved stereo float at AudioClip::kSampleRate.
// Every operation takes the lock: the device callback mixes on its own thread.
class AudioMixer {
public:
    using VoiceId = uint32_t;
    static constexpr int kChannels = 2;
    // Beyond this many voices the oldest one-shot makes room.
    static constexpr size_t kMaxVoices = 64;

    struct VoiceDesc {
        uint64_t owner = 0;
        float volume = 1.0f;  // the source's volume
        float scale = 1.0f;   // a one-shot's volume scale
        bool loop = false;
        bool oneShot = false;
    };
    // What tests and scenario checks see of a voice.
    struct VoiceInfo {
        VoiceId id = 0;
        uint64_t owner = 0;
        std::string clip;
        float volume = 0.0f;  // effective: source volume x one-shot scale
        float time = 0.0f;
        bool loop = false;
        bool oneShot = false;
        bool paused = false;
    };

    // The mixer every audio source plays through; the audio system drives its clock.
    static AudioMixer& Shared();

    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceDesc& desc);
    void Stop(VoiceId id);
    void StopOwner(uint64_t owner);
    void SetOwnerPaused(uint64_t owner, bool paused);
    void SetOwnerVolume(uint64_t owner, float volume);
    void SetLoop(VoiceId id, bool loop);
    // Held: no voice sounds or moves on until released (the app away from the player).
    void SetHeld(bool held);
    bool held() const;

    // Present: started and not yet ended or stopped (paused voices are present).
    bool Exists(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    float TimeOf(VoiceId id) const;
    std::vector<VoiceInfo> Voices() const;
    size_t voiceCount() const;

    // Adds `frames` stereo frames of every unpaused voice into `out` (overwritten) and moves
    // them on; ended voices are dropped.
    void Mix(float* out, int frames);
    // Moves the voices on without output (the silent backend).
    void Advance(double seconds);
    // No voices, not held.
    void Clear();

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceDesc desc;
        int64_t position = 0;
        bool paused = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    // Moves a voice on by `frames`; false once it has ended.
    static bool Move(Voice& v, int64_t frames);
    static void MixVoice(const Voice& v, const float* samples, float* out, int64_t frames);
    void DropEnded();

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    double pendingFrames_ = 0.0;
    bool held_ = false;
};

}  // namespace engine
