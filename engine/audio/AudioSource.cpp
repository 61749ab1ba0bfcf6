/*
 * Lets a game object play one main clip and overlapping one-shots through the shared mixer. Every
 * voice is started under the source's owner number, so pausing, volume and stopping reach them all
 * at once, while mainVoice_ singles out the main clip for looping, restarting and time.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Starts at 1, leaving 0, the default owner in VoiceDesc, to no source.
uint64_t NextOwner() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clipPath_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("playOnAwake", &AudioSource::playOnAwake_);
    t.Field("volume", &AudioSource::volume_);
    t.Method("Play", &AudioSource::Play);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    t.Method("Stop", &AudioSource::Stop);
}

AudioSource::AudioSource() : owner_(NextOwner()) {}

AudioSource::~AudioSource() { AudioMixer::Shared().StopOwner(owner_); }

void AudioSource::Awake() {
    // Reflection is given the member itself, not SetVolume, so the range is enforced here.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    // A clip already set by SetClip is kept.
    if (!clipPath_.empty() && !clip_) clip_ = AudioClip::Load(clipPath_);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Only the main voice stops; one-shots play on.
    if (mainVoice_) AudioMixer::Shared().Stop(mainVoice_);
    mainVoice_ = 0;
    clip_ = std::move(clip);
    clipPath_ = clip_ ? (clip_->path().empty() ? clip_->name() : clip_->path()) : std::string();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (mainVoice_) AudioMixer::Shared().SetLoop(mainVoice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioMixer::Shared().SetOwnerVolume(owner_, volume_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Debug("{}: {} on a disabled audio source", ToString(), what);
    return false;
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Debug("{}: Play without a clip", ToString());
        return;
    }
    if (!CanPlay("Play")) return;
    auto& mixer = AudioMixer::Shared();
    // The old main voice goes first, so that lifting the pause resumes only the one-shots.
    if (mainVoice_) mixer.Stop(mainVoice_);
    if (paused_) UnPause();
    mainVoice_ = mixer.Start(clip_, {owner_, volume_, 1.0f, loop_, false});
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Debug("{}: PlayOneShot without a clip", ToString());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (paused_) UnPause();
    // The voice's id is not kept: a one-shot can be reached only through the owner.
    AudioMixer::Shared().Start(clip, {owner_, volume_, std::max(volumeScale, 0.0f), false, true});
}

void AudioSource::Pause() {
    paused_ = true;
    AudioMixer::Shared().SetOwnerPaused(owner_, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    AudioMixer::Shared().SetOwnerPaused(owner_, false);
}

void AudioSource::Stop() {
    AudioMixer::Shared().StopOwner(owner_);
    mainVoice_ = 0;
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    // The mixer drops ended voices by itself, so a nonzero id does not prove that the clip still
    // plays.
    return mainVoice_ && !paused_ && AudioMixer::Shared().Exists(mainVoice_);
}

float AudioSource::time() const { return mainVoice_ ? AudioMixer::Shared().TimeOf(mainVoice_) : 0.0f; }

}  // namespace engine
