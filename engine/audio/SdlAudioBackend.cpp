/*
 * Opens an SDL playback device and lets SDL's own thread pull mixed samples from the shared mixer.
 * Open works in order: probe for sound, start the audio subsystem, open the device, then unpause
 * it; a failure on the way undoes what was begun and returns nullptr.
 */
#include "engine/audio/SdlAudioBackend.h"

#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
constexpr int kBufferFrames = 1024;

// Without a sound server or a sound card, ALSA would print a page of errors before failing.
bool NoSoundAnywhere() {
#ifdef __linux__
    // A chosen driver or server counts as sound, even when no local socket exists.
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER) || std::getenv("PULSE_SERVER")) return false;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(run);
        std::error_code ec;
        // The error_code overloads report an unreadable path as absent instead of throwing.
        if (std::filesystem::exists(dir / "pulse/native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return false;
    }
    std::error_code ec;
    return !std::filesystem::exists("/dev/snd", ec);
#else
    return false;
#endif
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(AudioMixer& mixer, std::string& error) {
    if (NoSoundAnywhere()) {
        error = "no sound server and no sound card";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(mixer));
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioBackend::Callback;
    // The heap object keeps its address when the unique_ptr is returned, so the callback's pointer
    // stays valid.
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the device really takes.
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->device_ == 0) {
        error = SDL_GetError();
        // device_ is still 0, so the destructor skips its own quit and the subsystem is released
        // once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) backend->driver_ = d;
    // SDL opens devices paused; the callback starts only here, after the fields are set.
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ == 0) return;
    // Closing first ends the callback, which uses this object.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    // With 2 channels, 8192 bytes would be 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    backend->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
