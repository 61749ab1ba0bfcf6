/*
 * Registers length under its own name for the type registry.
 */
#include "game/gameplay/PrefabSize.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void PrefabSize::Reflect(engine::TypeBuilder<PrefabSize>& t) { t.Field("length", &PrefabSize::length); }

}  // namespace game
