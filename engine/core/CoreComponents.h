#pragma once

namespace engine {

// Registers the core's component (Transform) with the type registry.
void RegisterCoreComponents();

}  // namespace engine
