#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioMixer;

// No output: voices move on by the frame's unscaled time, so headless runs see what would play.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(AudioMixer& mixer) : mixer_(mixer) {}
    const char* name() const override { return "null"; }
    void Advance(float seconds) override;

private:
    AudioMixer& mixer_;
};

}  // namespace engine
