/*
 * Makes AudioSource known to the type registry under the name "AudioSource".
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioComponents() { TypeRegistry::Instance().Register<AudioSource>("AudioSource"); }

}  // namespace engine
