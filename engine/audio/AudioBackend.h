#pragma once

namespace engine {

// Where the shared mixer's output goes: a sound device, or nowhere with the clock kept by frames.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Called once a frame with the unscaled frame time; a device backend's clock is its callback.
    virtual void Advance(float seconds) { (void)seconds; }
    // A device stops asking for sound while paused.
    virtual void SetPaused(bool paused) { (void)paused; }
};

}  // namespace engine
