#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace engine {

template <class T> class TypeBuilder;

// Plays a clip (looping or once) and overlapping one-shots through the shared mixer.
// Disabling or destroying the source stops everything it plays.
class AudioSource : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& t);

    AudioSource();
    ~AudioSource() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Stops the main clip when it changes.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
    float volume() const { return volume_; }
    // Clamped to 0..1; applies to everything the source plays.
    void SetVolume(float volume);

    // Starts the clip from the beginning.
    void Play();
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    void Stop();

    // The main clip plays (not paused, not ended).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the main clip; 0 when it does not play.
    float time() const;

private:
    bool CanPlay(const char* what) const;

    std::string clipPath_;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float volume_ = 1.0f;

    std::shared_ptr<const AudioClip> clip_;
    uint64_t owner_;
    AudioMixer::VoiceId mainVoice_ = 0;
    bool paused_ = false;
};

}  // namespace engine
