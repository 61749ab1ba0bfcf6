/*
 * Enabling the object starts a slide into view and a coroutine that waits, slides it out and
 * deactivates it.
 */
#include "game/gameplay/speedAlertController.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

constexpr float kSlideSeconds = 1.0f;
const glm::vec3 kShown{0.0f, 0.0f, 0.0f};
const glm::vec3 kHidden{0.0f, -150.0f, 0.0f};

engine::TweenParams Slide() {
    engine::TweenParams p;
    p.time = kSlideSeconds;
    p.ease = engine::Ease::OutSine;
    p.isLocal = true;
    return p;
}

}  // namespace

void speedAlertController::Reflect(engine::TypeBuilder<speedAlertController>& t) {
    t.Field("alertTime", &speedAlertController::alertTime);
}

void speedAlertController::OnEnable() {
    engine::Tweens::MoveTo(gameObject(), kShown, Slide());
    StartCoroutine(GoBack());
}

engine::Routine speedAlertController::GoBack() {
    // This wait starts together with the slide in and so includes it: an alertTime of 3 leaves the
    // banner at rest for about 2 seconds.
    co_await engine::WaitSeconds{alertTime};
    engine::Tweens::MoveTo(gameObject(), kHidden, Slide());
    // Waits out the slide, since deactivating at once would hide the banner before it had moved
    // away.
    co_await engine::WaitSeconds{kSlideSeconds};
    gameObject()->SetActive(false);
}

}  // namespace game
