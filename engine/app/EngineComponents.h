#pragma once

namespace engine {

// Registers every component type of the engine: each module lists its own, this calls them all.
void RegisterEngineComponents();

}  // namespace engine
