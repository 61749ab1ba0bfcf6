/*
 * Turns the hero's height into a target field of view and moves the main camera a small share
 * towards it each frame. Start records the reference height and subscribes to the death event;
 * Update derives two height-dependent bounds, picks the target between them and blends. GameOver
 * sets stopFollow, after which Update returns at once and the camera keeps its last value.
 */
#include "game/scene/CameraPerspectiveZom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/gameplay/PlayerController.h"
#include "game/scene/Blend.h"

#include <cmath>

namespace game {

namespace {

constexpr float kHeightTolerance = 1.0f;
constexpr float kWideFovWarning = 140.0f;
// Lies below the default minZoom, so at or above the starting height the target is the lower
// bound: limits 50 and 80 give 50. Only below the start can it differ: at h = -4 the limits are 10
// and 40 and the result is 16.
constexpr float kFovProbe = 16.0f;
constexpr float kFovBlendPerFrame = 0.02f;

// The bounds may come crossed from a layout: the lower one wins below, the upper one above.
float Limit(float value, float lower, float upper) {
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

}  // namespace

void CameraPerspectiveZom::Reflect(engine::TypeBuilder<CameraPerspectiveZom>& t) {
    t.Field("Player", &CameraPerspectiveZom::Player);
    t.Field("minZoom", &CameraPerspectiveZom::minZoom);
    t.Field("maxZoom", &CameraPerspectiveZom::maxZoom);
    t.Field("maxJumpZoom", &CameraPerspectiveZom::maxJumpZoom);
    t.Field("newFoV", &CameraPerspectiveZom::newFoV);
    t.Field("fovClamped", &CameraPerspectiveZom::fovClamped);
    t.Field("basePos", &CameraPerspectiveZom::basePos);
    t.Field("heightFactor", &CameraPerspectiveZom::heightFactor);
    t.Field("timeBeforeZoomIn", &CameraPerspectiveZom::timeBeforeZoomIn);
    t.Field("heightTimer", &CameraPerspectiveZom::heightTimer);
    t.Field("curHeight", &CameraPerspectiveZom::curHeight);
    t.Field("zoomInFurthur", &CameraPerspectiveZom::zoomInFurthur);
    t.Field("zoomFactor", &CameraPerspectiveZom::zoomFactor);
    t.Field("minZoomFactor", &CameraPerspectiveZom::minZoomFactor);
    t.Field("maxZoomFactor", &CameraPerspectiveZom::maxZoomFactor);
    t.Field("zoomTimer", &CameraPerspectiveZom::zoomTimer);
    t.Field("stopFollow", &CameraPerspectiveZom::stopFollow);
    t.Method("GameOver", &CameraPerspectiveZom::GameOver);
}

void CameraPerspectiveZom::Start() {
    // Replaces whatever was assigned to Player before. If nothing carries the tag, Update returns
    // early and the view stays as it is.
    Player = engine::GameObject::FindWithTag("Player");
    if (engine::GameObject* hero = Player.Get()) {
        basePos = curHeight = hero->transform().position().y;
    } else {
        engine::Log::Error("{}: no object tagged Player", ToString());
    }
    PlayerController::onPlayerDeath.Add(this, &CameraPerspectiveZom::GameOver);
}

void CameraPerspectiveZom::Update() {
    if (stopFollow) return;
    engine::GameObject* hero = Player.Get();
    if (!hero) return;

    const float y = hero->transform().position().y;
    // curHeight is the height of the last reset, not of the last frame, so a slow climb also
    // counts once it adds up to more than 1 unit.
    if (std::fabs(y - curHeight) > kHeightTolerance) {
        curHeight = y;
        heightTimer = timeBeforeZoomIn;
        zoomFactor = 1.0f;
        zoomInFurthur = false;
    } else {
        // One per call, since the delay is counted in frames.
        heightTimer -= 1.0f;
        if (heightTimer < 0.0f) {
            zoomTimer = 0.0f;
            zoomInFurthur = true;
        }
    }

    engine::Camera* camera = engine::Camera::main();
    if (camera && camera->fieldOfView > kWideFovWarning) engine::Log::Info("fsdfsd");

    const float h = y - basePos;
    // Both bounds rise by heightFactor degrees per unit: with the defaults, h = 3 gives 80 and
    // 110.
    float lower = minZoom + heightFactor * h;
    float upper = maxZoom + heightFactor * h;
    // Capping both keeps them in order at great heights: h = 12 gives 170 and 200, which both
    // become 160.
    if (lower > maxJumpZoom) lower = maxJumpZoom;
    if (upper > maxJumpZoom) upper = maxJumpZoom;

    fovClamped = Limit(kFovProbe, lower, upper);
    if (zoomInFurthur) {
        zoomTimer += engine::Time::deltaTime();
        fovClamped = Blend(fovClamped, lower, zoomTimer);
    }

    // The share is per frame, not per second: from 50 towards 80 the first step reaches 50.6, and
    // later steps shrink with the gap.
    if (camera) camera->fieldOfView = Blend(camera->fieldOfView, fovClamped, kFovBlendPerFrame);
}

// Needed when the object goes away while the hero lives: the event belongs to the class, not to
// one hero, and would keep this handler.
void CameraPerspectiveZom::OnDestroy() { PlayerController::onPlayerDeath.Remove(this, &CameraPerspectiveZom::GameOver); }

void CameraPerspectiveZom::GameOver() {
    stopFollow = true;
    PlayerController::onPlayerDeath.Remove(this, &CameraPerspectiveZom::GameOver);
}

}  // namespace game
