#pragma once

namespace engine {

// Registers every component type of the engine with the type registry.
void RegisterEngineComponents();

}  // namespace engine
