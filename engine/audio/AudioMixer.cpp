/*
 * Keeps the list of playing voices and moves them through their clips, either by mixing them into
 * a buffer or by elapsed time alone. Mix and Advance both step positions through Move and then
 * drop the voices that ended, so a run without a device sees voices end as well. Only one of the
 * two should drive the mixer, or voices would move twice. Each public operation locks mutex_; the
 * private helpers expect it to be held already and must not lock it again.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer& AudioMixer::Shared() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, const VoiceDesc& desc) {
    // Id 0 means no voice. Refusing empty clips also keeps Move from taking a remainder by zero.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // Voices are appended as they start, so the first one-shot found is the oldest. If none of
        // the 64 is a one-shot, the new voice is refused.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.desc.oneShot; });
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    Voice v;
    v.id = nextId_++;
    // After the counter wraps round, 0 is skipped because it stands for no voice.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.desc = desc;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::StopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.desc.owner == owner; });
}

void AudioMixer::SetOwnerPaused(uint64_t owner, bool paused) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.desc.owner == owner) v.paused = paused;
}

void AudioMixer::SetOwnerVolume(uint64_t owner, float volume) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.desc.owner == owner) v.desc.volume = volume;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->desc.loop = loop;
}

bool AudioMixer::Exists(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

bool AudioMixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v && v->paused;
}

float AudioMixer::TimeOf(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v ? static_cast<float>(static_cast<double>(v->position) / AudioClip::kSampleRate) : 0.0f;
}

std::vector<AudioMixer::VoiceInfo> AudioMixer::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceInfo> out;
    out.reserve(voices_.size());
    for (const Voice& v : voices_)
        out.push_back({v.id, v.desc.owner, v.clip->name(), v.desc.volume * v.desc.scale,
                       static_cast<float>(static_cast<double>(v.position) / AudioClip::kSampleRate), v.desc.loop,
                       v.desc.oneShot, v.paused});
    return out;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void AudioMixer::Mix(float* out, int frames) {
    // Cleared before the held check, so a held mixer puts out silence rather than whatever the
    // buffer contained.
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    if (held_) return;
    bool ended = false;
    for (Voice& v : voices_) {
        if (v.paused) continue;
        // A streamed clip still being decoded waits where it is.
        const float* samples = v.clip->TrySamples();
        if (!samples) continue;
        MixVoice(v, samples, out, frames);
        // Move stands on the left so that it runs for every voice; after `ended ||` it would be
        // skipped once one voice had ended.
        ended = !Move(v, frames) || ended;
    }
    if (ended) DropEnded();
    // Clamped only after all voices are summed: two at 0.8 add up to 1.6 and come out as 1.0.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(double seconds) {
    if (seconds <= 0.0) return;
    std::lock_guard lock(mutex_);
    if (held_) return;
    // The fraction of a frame is carried over, so short steps don't lose time. 0.001 s is 44.1
    // frames: 44 are moved now and 0.1 waits for the next call.
    pendingFrames_ += seconds * AudioClip::kSampleRate;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    const auto frames = static_cast<int64_t>(whole);
    bool ended = false;
    for (Voice& v : voices_)
        if (!v.paused) ended = !Move(v, frames) || ended;
    if (ended) DropEnded();
}

// nextId_ keeps counting, so an id from before the clear doesn't soon match a new voice.
void AudioMixer::Clear() {
    std::lock_guard lock(mutex_);
    voices_.clear();
    pendingFrames_ = 0.0;
    held_ = false;
}

void AudioMixer::SetHeld(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
}

bool AudioMixer::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

// The pointer is good only while the lock is held, since starting or erasing voices can move them.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// In a loop of 100 frames, a voice at 90 moved by 30 lands on 20. Without looping it stops at 100,
// which counts as ended.
bool AudioMixer::Move(Voice& v, int64_t frames) {
    const int64_t n = v.clip->frames();
    if (v.desc.loop) {
        v.position = (v.position + frames) % n;
        return true;
    }
    v.position = std::min(v.position + frames, n);
    return v.position < n;
}

void AudioMixer::MixVoice(const Voice& v, const float* samples, float* out, int64_t frames) {
    const int64_t n = v.clip->frames();
    const float gain = v.desc.volume * v.desc.scale;
    const bool mono = v.clip->channels() == 1;
    int64_t pos = v.position;
    int64_t done = 0;
    // Copies in runs that stop at the clip's end, so a short loop can wrap several times in one
    // buffer. The voice's own position stays put; Mix calls Move afterwards with the same frame
    // count.
    while (done < frames) {
        if (pos >= n) {
            if (!v.desc.loop) break;
            pos = 0;
        }
        const int64_t count = std::min(frames - done, n - pos);
        float* o = out + done * kChannels;
        if (mono) {
            const float* in = samples + pos;
            for (int64_t i = 0; i < count; ++i) {
                o[2 * i] += in[i] * gain;
                o[2 * i + 1] += in[i] * gain;
            }
        } else {
            const float* in = samples + pos * 2;
            for (int64_t i = 0; i < count * 2; ++i) o[i] += in[i] * gain;
        }
        done += count;
        pos += count;
    }
}

void AudioMixer::DropEnded() {
    std::erase_if(voices_, [](const Voice& v) { return !v.desc.loop && v.position >= v.clip->frames(); });
}

}  // namespace engine
