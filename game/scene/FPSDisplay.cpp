/*
 * Asks the engine for 30 frames per second once, in Awake, and does no work per frame.
 */
#include "game/scene/FPSDisplay.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

constexpr int kTargetFrameRate = 30;

}  // namespace

void FPSDisplay::Reflect(engine::TypeBuilder<FPSDisplay>& t) { t.Field("deltaTime", &FPSDisplay::deltaTime); }

void FPSDisplay::Awake() { engine::Time::SetTargetFrameRate(kTargetFrameRate); }

}  // namespace game
