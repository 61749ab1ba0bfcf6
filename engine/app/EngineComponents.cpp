/*
 * Calls each engine module's own registration function in turn, so that one call at startup makes
 * the component types of all seven modules known; a new module needs its call added here.
 */
#include "engine/app/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/CoreComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    RegisterCoreComponents();
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterAnimComponents();
    RegisterFxComponents();
    RegisterRenderComponents();
}

}  // namespace engine
