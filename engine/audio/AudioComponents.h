#pragma once

namespace engine {

// Registers the audio component (AudioSource) with the type registry.
void RegisterAudioComponents();

}  // namespace engine
