/*
 * Hands the caller's seconds straight to the mixer, with no device or thread involved.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

void NullAudioBackend::Advance(float seconds) { mixer_.Advance(seconds); }

}  // namespace engine
