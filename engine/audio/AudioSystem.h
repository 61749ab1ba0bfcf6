#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/System.h"

#include <memory>

namespace engine {

class AudioMixer;

// Puts the shared mixer on a backend: the sound device in windowed runs, the silent clock in
// headless ones (and whenever no device opens). Audio follows unscaled time: pausing the game's
// time scale does not pause it.
class AudioSystem : public System {
public:
    enum class Mode { Null, Device };

    explicit AudioSystem(Mode mode);
    ~AudioSystem() override;

    void EndFrame() override;

    const AudioBackend& backend() const { return *backend_; }
    AudioMixer& mixer() const { return mixer_; }

private:
    AudioMixer& mixer_;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace engine
