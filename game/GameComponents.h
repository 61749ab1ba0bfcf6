#pragma once

namespace game {

// Registers every component type of the game with the type registry.
void RegisterGameComponents();

}  // namespace game
