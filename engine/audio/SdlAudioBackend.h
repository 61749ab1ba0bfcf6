#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

// The default SDL2 audio device; its callback thread mixes the shared mixer.
class SdlAudioBackend : public AudioBackend {
public:
    // nullptr and `error` set when there is no usable device.
    static std::unique_ptr<SdlAudioBackend> Open(AudioMixer& mixer, std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    const std::string& driver() const { return driver_; }
    void SetPaused(bool paused) override;

private:
    SdlAudioBackend(AudioMixer& mixer) : mixer_(mixer) {}
    static void Callback(void* self, uint8_t* stream, int bytes);

    AudioMixer& mixer_;
    uint32_t device_ = 0;
    std::string driver_;
    bool paused_ = false;
};

}  // namespace engine
