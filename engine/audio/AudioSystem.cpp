#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(Mode mode) : mixer_(AudioMixer::Shared()) {
    if (mode == Mode::Device) {
        std::string error;
        if (auto device = SdlAudioBackend::Open(mixer_, error)) {
            Log::Info("audio: playing through {}", device->driver());
            backend_ = std::move(device);
        } else {
            Log::Warning("audio: no sound device ({}); sounds play silently", error);
        }
    }
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>(mixer_);
}

AudioSystem::~AudioSystem() {
    // Close the device before anything it mixes goes away.
    backend_.reset();
}

void AudioSystem::EndFrame() {
    // A held mixer has nothing to play: the device rests.
    backend_->SetPaused(mixer_.held());
    backend_->Advance(Time::unscaledDeltaTime());
}

}  // namespace engine
