/*
 * Runs a stop with two states, kept in triggered: OnTriggerEnter freezes hero and chaser and shows
 * the hint, OnJumpDetected undoes both. The release can come from the hero's OnDJump event or from
 * the touch check in Update, and both use the same method. Awake makes the lookups and the
 * subscription, and OnDestroy takes the subscription back.
 */
#include "game/scene/DJumpTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/PlayerController.h"
#include "game/scene/TutorialHold.h"

namespace game {

using engine::GameObject;
using engine::Rigidbody;

namespace {

// Freezing y as well as x is what hangs him in mid-air; the chaser is held by x alone. The same
// mask must be used to hold and to release.
constexpr unsigned kHeroHold = Rigidbody::FreezePositionX | Rigidbody::FreezePositionY;

}  // namespace

void DJumpTutorial::Reflect(engine::TypeBuilder<DJumpTutorial>& t) {
    t.Field("playerController", &DJumpTutorial::playerController);
    t.Field("playerChaser", &DJumpTutorial::playerChaser);
    t.Field("dJumpTutorialPanel", &DJumpTutorial::dJumpTutorialPanel);
    t.Field("triggered", &DJumpTutorial::triggered);
}

void DJumpTutorial::Awake() {
    playerChaser = GameObject::Find("PlayerChaser");
    dJumpTutorialPanel = GameObject::Find("DJumpTutorialPanel");
    GameObject* player = GameObject::Find("Player");
    playerController = player ? player->GetComponent<PlayerController>() : nullptr;
    // Subscribes only if the hero exists at this moment; later the touch check is the remaining
    // way to release.
    if (PlayerController* hero = playerController.Get()) hero->OnDJump.Add(this, &DJumpTutorial::OnJumpDetected);
}

void DJumpTutorial::OnTriggerEnter(engine::Collider& other) {
    // Other colliders, the chaser's included unless it has this tag, must not start the stop.
    if (!other.gameObject()->CompareTag("Player")) return;
    PlayerController* hero = playerController.Get();
    tutorial::ShowHint(dJumpTutorialPanel.Get(), true, "DJumpTutorial");
    tutorial::Hold(hero ? hero->gameObject() : nullptr, kHeroHold, true);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, true);
    if (hero) hero->tutorialInput = true;
    tutorial::FreezeHeroAnimation(hero, true);
    triggered = true;
}

void DJumpTutorial::Update() {
    // Checked in every frame, also when no stop is active; the test at the top of OnJumpDetected
    // makes those calls harmless.
    if (tutorial::TouchReachesRun(playerController.Get())) OnJumpDetected();
}

void DJumpTutorial::OnJumpDetected() {
    // Ignores double jumps outside the stop, and the second signal when a touch and a jump both
    // report the same answer.
    if (!triggered) return;
    PlayerController* hero = playerController.Get();
    tutorial::Hold(hero ? hero->gameObject() : nullptr, kHeroHold, false);
    tutorial::FreezeHeroAnimation(hero, false);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, false);
    tutorial::ShowHint(dJumpTutorialPanel.Get(), false, "DJumpTutorial");
    triggered = false;
}

void DJumpTutorial::OnDestroy() {
    if (PlayerController* hero = playerController.Get()) {
        // Has to come before Reset, which drops the reference needed to reach the event.
        hero->OnDJump.Remove(this, &DJumpTutorial::OnJumpDetected);
        playerController.Reset();
    }
}

}  // namespace game
