#pragma once

namespace engine {

// `expect playing CLIP`, `expect not-playing CLIP`, `expect volume CLIP OP VALUE`: CLIP is a
// clip's asset name ("MainSound"); a clip plays while some source plays it unpaused, as its
// clip or as a one-shot that has not ended. The volume is the loudest such voice's.
void RegisterAudioScenarioCommands();

}  // namespace engine
