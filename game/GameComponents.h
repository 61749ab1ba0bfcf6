#pragma once

namespace game {

// Registers every component type of the game with the type registry.
void RegisterGameComponents();

// One registration list per folder; RegisterGameComponents calls them all.
void RegisterShellComponents();
void RegisterGameplayComponents();
void RegisterScreensComponents();
void RegisterUiComponents();
void RegisterAudioComponents();
void RegisterServicesComponents();
void RegisterMenusComponents();
void RegisterSceneComponents();

}  // namespace game
