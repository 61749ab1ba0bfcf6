/*
 * Enters the scene components into the engine's type registry, each under a text name, in one call
 * that has to come before anything looks these names up.
 */
#include "game/GameComponents.h"

#include "engine/core/TypeRegistry.h"
#include "game/scene/Behavior11.h"
#include "game/scene/BlobShadow.h"
#include "game/scene/CameraGroundFollow.h"
#include "game/scene/CameraPerspectiveZom.h"
#include "game/scene/Camera_Zoom.h"
#include "game/scene/DJumpTutorial.h"
#include "game/scene/FPSDisplay.h"
#include "game/scene/HoldTutorial.h"
#include "game/scene/JumpTutorial.h"
#include "game/scene/PlayerMenuRotation.h"
#include "game/scene/Spinner.h"
#include "game/scene/UpDown.h"

namespace game {

// The name is a string of its own: renaming a class does not rename its entry. A component added
// to this group needs its include above and a line here.
void RegisterSceneComponents() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<CameraPerspectiveZom>("CameraPerspectiveZom");
    r.Register<Camera_Zoom>("Camera_Zoom");
    r.Register<JumpTutorial>("JumpTutorial");
    r.Register<DJumpTutorial>("DJumpTutorial");
    r.Register<HoldTutorial>("HoldTutorial");
    r.Register<UpDown>("UpDown");
    r.Register<Behavior11>("Behavior11");
    r.Register<PlayerMenuRotation>("PlayerMenuRotation");
    r.Register<FPSDisplay>("FPSDisplay");
    r.Register<CameraGroundFollow>("CameraGroundFollow");
    r.Register<Spinner>("Spinner");
    r.Register<BlobShadow>("BlobShadow");
}

}  // namespace game
