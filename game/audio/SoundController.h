#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Plays every sound of the game on four channels, each an audio source added to the sound
// holder on first use: loop (music, with fades), fx (one-shots or one looping clip), and two
// always-looping channels whose loudness the caller sets (footsteps and hover).
class SoundController : public engine::Component {
public:
    float fxVolume = 0.0f;
    float musicVolume = 0.0f;
    float currentFxVolume = 0.0f;
    float currentMusicVolume = 0.0f;
    bool fxOn = false;
    bool musicOn = false;
    engine::Ref<engine::GameObject> cameraRef;
    engine::Ref<engine::AudioSource> loopAudioSource;
    engine::Ref<engine::AudioSource> fxAudioSource;
    engine::Ref<engine::AudioSource> specialAudioSource;
    engine::Ref<engine::AudioSource> specialPowerAudioSource;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    bool fadeOutLoop = false;
    bool fadeIn = false;
    // The clip the loop channel plays whenever it starts.
    std::shared_ptr<const engine::AudioClip> soundName;
    bool fadeOutComplete = false;
    bool startNewLoop = false;
    bool stopAllSounds = false;
    bool fadeOutFx = false;
    bool canStartSound = false;
    bool volumeChanged = false;

    static void Reflect(engine::TypeBuilder<SoundController>& t);

    void Start() override;
    void Update() override;

    void InitializeSoundManager(float _fxVolume, float _musicVolume);
    float GetMusicVolume() const { return musicVolume; }
    float GetFxVolume() const { return fxVolume; }
    // Add to the volume, clamped to 0..1; sources follow on a frame without fades.
    void SetMusicVolume(float adjustPercent);
    void SetFxVolume(float adjustPercent);
    void ChangeFxState();
    void ChangeMusicState();

    // The clip at folderName/soundName, or nullptr when there is none.
    std::shared_ptr<const engine::AudioClip> LoadSoundByName(const std::string& soundName,
                                                             const std::string& folderName = "");

    // Reads the clip of a sound into the clip cache and notes it as found, ahead of its first
    // use (a stage's loops, while it loads); a missing file is left for that use to report.
    static void PreloadSound(const std::string& sound);

    void AddLoopSound(engine::GameObject* soundHolder, const std::string& sound, bool _fadeIn = true, bool loop = true);
    void AddSpecialSound(engine::GameObject* soundHolder, const std::string& sound);
    void AddSpecialPowerSound(engine::GameObject* soundHolder, const std::string& sound);
    void SetVolumeOnSpecialSound(float value);
    void SetVolumeOnSpecialPowerSound(float value);
    void AddFxSound(engine::GameObject* soundHolder, const std::string& _sound, bool loop = false);

    void StopSoundsWithFade();
    void MuteAllSounds();
    void StopAllSounds();
    void ResumeAllSounds();
    // Brings the source from 0 to full volume within the call.
    void FadeInSoundEffect(engine::AudioSource* targetAudioSource, float fadeTime);
    void StopFxSounds();
    void StopMusic();
    void FadeOutLoop();
    void FadeInLoop();

    // Nothing sounds while the app is away from the player; back, everything goes on.
    void OnApplicationFocus(bool focused);
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartLoopSound(bool loop = true);
    void FadeOutSound(engine::AudioSource* targetAudioSource, float fadeTime);
    void FadeInSound(engine::AudioSource* targetAudioSource, float fadeTime);
    // Loads into soundName and starts it looping on a special channel.
    void StartSpecialChannel(engine::Ref<engine::AudioSource>& channel, float& loudness,
                             engine::GameObject* soundHolder, const std::string& sound);
    // The run's loops are effects, and silent while the game stands still.
    bool RunLoopsAudible() const;
    void ApplyRunLoudness();

    // What a loop channel was last given and then held: the same volume again, with nothing
    // else having changed the source since, is not passed on to the mixer every step.
    struct GivenVolume {
        engine::Ref<engine::AudioSource> source;
        float asked = 0.0f;
        float held = 0.0f;
    };
    static void SetLoopVolume(const engine::Ref<engine::AudioSource>& channel, float volume, GivenVolume& given);

    // The loudness the run asked for on the two loop channels.
    float specialLoudness_ = 0.0f;
    float specialPowerLoudness_ = 0.0f;
    GivenVolume specialGiven_;
    GivenVolume specialPowerGiven_;
};

}  // namespace game
