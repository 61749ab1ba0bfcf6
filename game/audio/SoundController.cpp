/*
 * Runs the game's sound channels largely through flags. Public calls load a clip, start or stop a
 * source, or raise a flag; Update then moves the fades on, starts a loop that waited for a
 * fade-out, and passes changed volumes to the sources. Fades own the volume while they run, so a
 * volume change waits until they and any mute are over. The two special channels work differently:
 * their requested loudness is stored and applied again each frame, which lets them fall silent and
 * return with the time scale. Clips requested by name go through one lookup that remembers the
 * paths already found.
 */
#include "game/audio/SoundController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>

// A clip field: the asset path in data, the clip's name when read back.
template <>
struct engine::FieldTraits<std::shared_ptr<const engine::AudioClip>> {
    // Null in the data empties the field and counts as success, while any other non-string fails
    // and leaves the field as it was. A string counts as read whatever Load returns, so the clip
    // can still be null afterwards.
    static bool Read(std::shared_ptr<const AudioClip>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Fail("expected a sound path, got " + j.dump());
            return false;
        }
        out = AudioClip::Load(j.get<std::string>());
        return true;
    }
    static Value ToValue(const std::shared_ptr<const AudioClip>& clip) {
        return Value::Text(clip ? clip->name() : "none");
    }
};

namespace game {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Log;

namespace {
constexpr const char* kSoundFolder = "Sounds";
// Fade-outs keep going while the game is paused, at the pace of one fixed step per frame.
constexpr float kPausedStep = 0.02f;

// The channel's source, added to the holder the first time; nullptr without either.
AudioSource* Channel(engine::Ref<AudioSource>& channel, GameObject* soundHolder) {
    // The holder matters only while the channel is empty; once it has a source, a later call with
    // another holder still gets the existing one.
    if (!channel && soundHolder) channel = soundHolder->AddComponent<AudioSource>();
    return channel.Get();
}

std::string ClipName(const std::shared_ptr<const AudioClip>& clip, const std::string& requested) {
    return clip ? clip->name() : requested;
}

// Sound paths found on disk and read, under the current asset roots.
std::set<std::string, std::less<>>& FoundSounds() {
    static std::set<std::string, std::less<>> found;
    static uint64_t at = 0;
    // A new generation means the asset roots changed, so a path found earlier may no longer exist.
    // The check runs on each access, which is why callers go through this function and keep no
    // copy of the set.
    if (at != engine::AssetFiles::generation()) {
        found.clear();
        at = engine::AssetFiles::generation();
    }
    return found;
}
}  // namespace

// The soundName field is read and shown through the FieldTraits specialization above, which C++
// requires to be declared before this use. The requested loudness and the given-volume records are
// not registered, being working state of the running game.
void SoundController::Reflect(engine::TypeBuilder<SoundController>& t) {
    t.Field("fxVolume", &SoundController::fxVolume);
    t.Field("musicVolume", &SoundController::musicVolume);
    t.Field("currentFxVolume", &SoundController::currentFxVolume);
    t.Field("currentMusicVolume", &SoundController::currentMusicVolume);
    t.Field("fxOn", &SoundController::fxOn);
    t.Field("musicOn", &SoundController::musicOn);
    t.Field("cameraRef", &SoundController::cameraRef);
    t.Field("loopAudioSource", &SoundController::loopAudioSource);
    t.Field("fxAudioSource", &SoundController::fxAudioSource);
    t.Field("specialAudioSource", &SoundController::specialAudioSource);
    t.Field("specialPowerAudioSource", &SoundController::specialPowerAudioSource);
    t.Field("fadeInTime", &SoundController::fadeInTime);
    t.Field("fadeOutTime", &SoundController::fadeOutTime);
    t.Field("fadeOutLoop", &SoundController::fadeOutLoop);
    t.Field("fadeIn", &SoundController::fadeIn);
    t.Field("soundName", &SoundController::soundName);
    t.Field("fadeOutComplete", &SoundController::fadeOutComplete);
    t.Field("startNewLoop", &SoundController::startNewLoop);
    t.Field("stopAllSounds", &SoundController::stopAllSounds);
    t.Field("fadeOutFx", &SoundController::fadeOutFx);
    t.Field("canStartSound", &SoundController::canStartSound);
    t.Field("volumeChanged", &SoundController::volumeChanged);
    t.Method("SetMusicVolume", &SoundController::SetMusicVolume);
    t.Method("SetFxVolume", &SoundController::SetFxVolume);
    t.Method("ChangeFxState", &SoundController::ChangeFxState);
    t.Method("ChangeMusicState", &SoundController::ChangeMusicState);
    t.Method("SetVolumeOnSpecialSound", &SoundController::SetVolumeOnSpecialSound);
    t.Method("SetVolumeOnSpecialPowerSound", &SoundController::SetVolumeOnSpecialPowerSound);
    t.Method("StopSoundsWithFade", &SoundController::StopSoundsWithFade);
    t.Method("MuteAllSounds", &SoundController::MuteAllSounds);
    t.Method("StopAllSounds", &SoundController::StopAllSounds);
    t.Method("ResumeAllSounds", &SoundController::ResumeAllSounds);
    t.Method("StopFxSounds", &SoundController::StopFxSounds);
    t.Method("StopMusic", &SoundController::StopMusic);
    t.Method("FadeOutLoop", &SoundController::FadeOutLoop);
    t.Method("FadeInLoop", &SoundController::FadeInLoop);
    t.Method("OnApplicationFocus", &SoundController::OnApplicationFocus);
}

// Replaces whatever the two fade times held before. Until canStartSound is set here or by a
// finished fade-out, AddFxSound plays nothing.
void SoundController::Start() {
    canStartSound = true;
    fadeInTime = 1.0f;
    fadeOutTime = 0.35f;
}

void SoundController::Update() {
    // The fades run before the check for a waiting loop, so a fade-out that ends in this frame
    // starts the new loop in the same frame. Its fade-in then takes its first step on the next
    // one.
    if (fadeOutLoop) FadeOutSound(loopAudioSource.Get(), fadeOutTime);
    if (fadeOutFx) FadeOutSound(fxAudioSource.Get(), fadeOutTime);
    if (fadeIn) FadeInSound(loopAudioSource.Get(), fadeInTime);
    if (fadeOutComplete && startNewLoop) {
        fadeOutComplete = false;
        startNewLoop = false;
        fadeIn = true;
        StartLoopSound(true);
    }
    // volumeChanged stays set while a fade or mute is on, so a change made meanwhile is delayed,
    // not lost. Writing the volume during a fade would make it jump.
    if (!fadeIn && !fadeOutLoop && !stopAllSounds && !fadeOutFx && volumeChanged) {
        if (AudioSource* fx = fxAudioSource.Get()) fx->SetVolume(fxVolume);
        if (AudioSource* music = loopAudioSource.Get()) music->SetVolume(musicVolume);
        volumeChanged = false;
    }
    // Repeated each frame because the time scale and fxVolume can change without a call that
    // touches the special channels.
    ApplyRunLoudness();
}

// The effects volume acts as a switch here, not a factor: with fxVolume 0.3 and a requested
// loudness of 0.8 the channel gets 0.8, and with fxVolume 0 it gets 0.
bool SoundController::RunLoopsAudible() const { return fxVolume > 0.0f && engine::Time::timeScale() > 0.0f; }

void SoundController::ApplyRunLoudness() {
    const bool audible = RunLoopsAudible();
    SetLoopVolume(specialAudioSource, audible ? specialLoudness_ : 0.0f, specialGiven_);
    SetLoopVolume(specialPowerAudioSource, audible ? specialPowerLoudness_ : 0.0f, specialPowerGiven_);
}

void SoundController::SetLoopVolume(const engine::Ref<AudioSource>& channel, float volume, GivenVolume& given) {
    AudioSource* source = channel.Get();
    if (!source) return;
    // Comparing bits asks for exactly the same value, and a NaN equals itself here, which it would
    // not with ==.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // Skipping needs all three: the same source, the same request, and a source still at the
    // volume it had after the last write. If other code changed the volume since, the last test
    // fails and the request is written again.
    if (given.source == channel && bits(given.asked) == bits(volume) && bits(source->volume()) == bits(given.held))
        return;
    source->SetVolume(volume);
    // The volume is read back because the source may hold something other than what was asked;
    // comparing against the request could then miss on every frame.
    given = {channel, volume, source->volume()};
}

void SoundController::InitializeSoundManager(float _fxVolume, float _musicVolume) {
    fxVolume = currentFxVolume = _fxVolume;
    musicVolume = currentMusicVolume = _musicVolume;
    // The flags are only raised here: a volume of 0 leaves them as they stand.
    if (_fxVolume > 0.0f) fxOn = true;
    if (_musicVolume > 0.0f) musicOn = true;
}

void SoundController::SetMusicVolume(float adjustPercent) {
    const float sum = musicVolume + adjustPercent;
    Log::Info("{}", sum);  // the sum before clamping
    musicVolume = std::clamp(sum, 0.0f, 1.0f);
    volumeChanged = true;
}

void SoundController::SetFxVolume(float adjustPercent) {
    fxVolume = std::clamp(fxVolume + adjustPercent, 0.0f, 1.0f);
    volumeChanged = true;
}

// Switching off saves the volume and switching on brings it back: 0.7 becomes 0 with 0.7 kept in
// currentFxVolume, then 0.7 again.
void SoundController::ChangeFxState() {
    if (fxOn) {
        currentFxVolume = fxVolume;
        fxVolume = 0.0f;
        fxOn = false;
    } else {
        fxVolume = currentFxVolume;
        fxOn = true;
    }
    volumeChanged = true;
}

void SoundController::ChangeMusicState() {
    if (musicOn) {
        currentMusicVolume = musicVolume;
        musicVolume = 0.0f;
        musicOn = false;
    } else {
        musicVolume = currentMusicVolume;
        musicOn = true;
    }
    volumeChanged = true;
}

std::shared_ptr<const AudioClip> SoundController::LoadSoundByName(const std::string& soundName,
                                                                  const std::string& folderName) {
    const std::string path = folderName.empty() ? soundName : folderName + "/" + soundName;
    auto& found = FoundSounds();
    // No asset under that name is not an error; a file that does not decode is.
    const bool known = found.contains(path);
    // For "Sounds/click" this looks for "Sounds/click.wav" first and then for the bare path. A
    // path already found skips both lookups.
    if (!known && engine::AssetFiles::Find(path + ".wav").empty() && engine::AssetFiles::Find(path).empty())
        return nullptr;
    auto clip = AudioClip::Load(path);
    if (!clip) {
        if (folderName.empty()) Log::Error("Error loading {}", soundName);
        else Log::Error("Error loading texture {} in folder {}", soundName, folderName);
    } else if (!known) {
        // Noted only after a successful load, so a file that failed goes through the lookup again
        // on its next request.
        found.insert(path);
    }
    return clip;
}

void SoundController::PreloadSound(const std::string& sound) {
    const std::string path = std::string(kSoundFolder) + "/" + sound;
    // The path is built just as LoadSoundByName builds it, without the extension, or the later
    // request would not match the noted entry.
    if (!engine::AssetFiles::Find(path + ".wav").empty() && AudioClip::Load(path)) FoundSounds().insert(path);
}

void SoundController::AddFxSound(GameObject* soundHolder, const std::string& _sound, bool loop) {
    // Loading comes before the canStartSound test, so a missing sound is logged even when effects
    // are being refused.
    const auto clip = LoadSoundByName(_sound, kSoundFolder);
    if (!clip) Log::Error("nu exista sunetu Sounds/{}", _sound);
    if (!canStartSound) return;

    AudioSource* fx = Channel(fxAudioSource, soundHolder);
    if (!fx) {
        Log::Error("something is wrong with {}", ClipName(clip, _sound));
        return;
    }
    // Must precede PlayOneShot, which is given the source's current volume. While muted, the
    // volume is left alone so that a new effect does not undo the mute.
    if (!stopAllSounds) fx->SetVolume(fxVolume);
    if (loop) {
        fx->SetClip(clip);
        fx->SetLoop(true);
        fx->SetPlayOnAwake(true);
        fx->Play();
    } else {
        fx->PlayOneShot(clip, fx->volume());
    }
}

void SoundController::AddLoopSound(GameObject* soundHolder, const std::string& sound, bool _fadeIn, bool loop) {
    soundName = LoadSoundByName(sound, kSoundFolder);
    AudioSource* music = Channel(loopAudioSource, soundHolder);
    if (!music) {
        Log::Error("something is wrong with {}", ClipName(soundName, sound));
        return;
    }
    // Silenced first so that a fade-in starts from 0, and so that music still playing falls under
    // the threshold at which FadeOutSound finishes.
    if (!stopAllSounds) music->SetVolume(0.0f);
    if (!_fadeIn) {
        StartLoopSound(loop);
    } else if (!music->isPlaying()) {
        music->SetVolume(0.0f);
        fadeIn = true;
        StartLoopSound(loop);
    } else {
        // The playing music was silenced above: its fade-out ends on the next frame.
        fadeOutLoop = true;
        // Update starts the waiting clip, already stored in soundName, once the fade-out reports
        // its end. A completion left over from an earlier fade is cleared so that it cannot stand
        // for this one.
        startNewLoop = true;
        fadeOutComplete = false;
    }
}

// Plays whatever soundName holds, so the clip must be stored there before this is called or
// startNewLoop is raised.
void SoundController::StartLoopSound(bool loop) {
    AudioSource* music = loopAudioSource.Get();
    if (!music) return;
    music->SetClip(soundName);
    music->SetLoop(loop);
    music->SetPlayOnAwake(true);
    music->Play();
}

void SoundController::StartSpecialChannel(engine::Ref<AudioSource>& channel, float& loudness,
                                          GameObject* soundHolder, const std::string& sound) {
    soundName = LoadSoundByName(sound, kSoundFolder);
    AudioSource* source = Channel(channel, soundHolder);
    if (!source) return;
    if (!stopAllSounds) {
        // The stored loudness is cleared along with the source's volume; otherwise the next Update
        // would bring back the loudness of the previous sound. The channel then stays silent until
        // its loudness is set.
        loudness = 0.0f;
        source->SetVolume(0.0f);
    }
    source->SetClip(soundName);
    source->SetLoop(true);
    source->SetPlayOnAwake(true);
    source->Play();
}

void SoundController::AddSpecialSound(GameObject* soundHolder, const std::string& sound) {
    StartSpecialChannel(specialAudioSource, specialLoudness_, soundHolder, sound);
}

void SoundController::AddSpecialPowerSound(GameObject* soundHolder, const std::string& sound) {
    StartSpecialChannel(specialPowerAudioSource, specialPowerLoudness_, soundHolder, sound);
}

void SoundController::SetVolumeOnSpecialSound(float value) {
    // Stored even when the channel is silent now, so Update can restore it once time runs again.
    specialLoudness_ = value;
    SetLoopVolume(specialAudioSource, RunLoopsAudible() ? value : 0.0f, specialGiven_);
}

void SoundController::SetVolumeOnSpecialPowerSound(float value) {
    specialPowerLoudness_ = value;
    SetLoopVolume(specialPowerAudioSource, RunLoopsAudible() ? value : 0.0f, specialPowerGiven_);
}

void SoundController::StopSoundsWithFade() {
    // Refuses new effects until FadeOutSound finishes a channel and sets the flag again.
    canStartSound = false;
    // Flagged only if the channel exists: FadeOutSound returns on a null source without clearing
    // the flag, which would hold back volume changes in Update.
    if (loopAudioSource) fadeOutLoop = true;
    if (fxAudioSource) fadeOutFx = true;
}

void SoundController::MuteAllSounds() {
    // Besides marking the mute for ResumeAllSounds, this flag keeps Update, FadeInSound and
    // AddFxSound from raising the volume again.
    stopAllSounds = true;
    for (AudioSource* source : {loopAudioSource.Get(), fxAudioSource.Get()}) {
        if (!source) continue;
        source->SetVolume(0.0f);
        if (source->isPlaying()) source->Pause();
    }
}

void SoundController::ResumeAllSounds() {
    // Without a mute before it, this would start sources that had been stopped on purpose.
    if (!stopAllSounds) return;
    stopAllSounds = false;
    // A paused source carries on where it was held; one that was not playing starts.
    auto playAgain = [](AudioSource& source) {
        if (source.isPaused()) source.UnPause();
        else source.Play();
    };
    if (AudioSource* music = loopAudioSource.Get()) playAgain(*music);
    if (AudioSource* fx = fxAudioSource.Get()) {
        fx->SetVolume(fxVolume);
        playAgain(*fx);
    }
}

// Stops playback instead of pausing it and leaves stopAllSounds alone, so ResumeAllSounds does not
// bring these sounds back unless a mute was already on.
void SoundController::StopAllSounds() {
    AudioSource* music = loopAudioSource.Get();
    if (!music) return;
    music->SetVolume(0.0f);
    if (music->isPlaying()) {
        music->Stop();
        music->SetClip(nullptr);
    }
    AudioSource* fx = fxAudioSource.Get();
    if (!fx) return;
    fx->SetVolume(0.0f);
    if (fx->isPlaying()) fx->Stop();
}

void SoundController::FadeInSoundEffect(AudioSource* targetAudioSource, float fadeTime) {
    if (!targetAudioSource) return;
    targetAudioSource->SetVolume(0.0f);
    targetAudioSource->Play();
    // A paused frame has no time to step by: use one fixed step so the loop always ends.
    const float frame = engine::Time::deltaTime() > 0.0f ? engine::Time::deltaTime() : kPausedStep;
    const float step = frame / fadeTime;
    // Written as a negation so that NaN is caught too. With a zero or negative step, as from a
    // negative fadeTime, the loop below would never reach 1.
    if (!(step > 0.0f)) {
        targetAudioSource->SetVolume(1.0f);
        return;
    }
    float volume = 0.0f;
    while (volume < 1.0f) {
        volume += step;
        targetAudioSource->SetVolume(volume);
    }
}

void SoundController::StopFxSounds() {
    if (AudioSource* fx = fxAudioSource.Get()) fx->Stop();
}

void SoundController::StopMusic() {
    if (AudioSource* music = loopAudioSource.Get()) music->Stop();
}

void SoundController::FadeOutLoop() { fadeOutLoop = true; }

void SoundController::FadeInLoop() { fadeIn = true; }

void SoundController::OnApplicationFocus(bool focused) { engine::AudioMixer::Shared().SetHeld(!focused); }

void SoundController::OnEnable() {
    engine::AppFocus::onFocusChanged.Add(this, &SoundController::OnApplicationFocus);
    // Focus may have changed while nothing was subscribed, so the present state is applied at
    // once.
    OnApplicationFocus(engine::AppFocus::focused());
}

void SoundController::OnDisable() {
    engine::AppFocus::onFocusChanged.Remove(this, &SoundController::OnApplicationFocus);
    // Releases the mixer: with the subscription gone, this component would no longer hear that
    // focus returned, and the sound could stay held.
    OnApplicationFocus(true);
}

// Lowers the volume by one frame's share per call. From 1.0, with 0.02 s frames and a fadeTime of
// 0.35, each step is about 0.057: sixteen steps bring it to about 0.086, and the next call,
// finding it at or below 0.1, sets 0 and ends the fade.
void SoundController::FadeOutSound(AudioSource* targetAudioSource, float fadeTime) {
    if (!targetAudioSource) return;
    if (targetAudioSource->volume() > 0.1f) {
        const float dt = engine::Time::deltaTime();
        const float step = (dt > 0.0f ? dt : kPausedStep) / fadeTime;
        targetAudioSource->SetVolume(targetAudioSource->volume() - step);
        return;
    }
    canStartSound = true;
    targetAudioSource->SetVolume(0.0f);
    fadeOutComplete = true;
    // Only the flag of the channel that finished is cleared, so the other channel's fade goes on.
    if (targetAudioSource == loopAudioSource.Get()) fadeOutLoop = false;
    else if (targetAudioSource == fxAudioSource.Get()) fadeOutFx = false;
}

void SoundController::FadeInSound(AudioSource* targetAudioSource, float) {
    if (!targetAudioSource) {
        fadeIn = false;
        return;
    }
    // The loop channel rises to the music volume, any other source to the effects volume.
    const float target = targetAudioSource == loopAudioSource.Get() ? musicVolume : fxVolume;
    if (!stopAllSounds && targetAudioSource->volume() < target) {
        // The volume grows by the frame's seconds, so a target of 0.5 takes about half a second.
        // fadeIn is cleared on the first call that finds the target reached, or at once while
        // muted.
        targetAudioSource->SetVolume(targetAudioSource->volume() + engine::Time::deltaTime());
    } else {
        fadeIn = false;
    }
}

}  // namespace game
