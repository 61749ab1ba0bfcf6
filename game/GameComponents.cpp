/*
 * Gathers the per-folder registration functions behind one call; a new folder's function must be
 * added here.
 */
#include "game/GameComponents.h"

namespace game {

void RegisterGameComponents() {
    RegisterShellComponents();
    RegisterGameplayComponents();
    RegisterScreensComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterServicesComponents();
    RegisterMenusComponents();
    RegisterSceneComponents();
}

}  // namespace game
