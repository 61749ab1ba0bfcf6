#include "engine/core/EngineComponents.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterEngineComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<Transform>("Transform");
}

}  // namespace engine
