/*
 * Awake finds the scene objects by name and subscribes to the hero's jump. Entering the trigger
 * stops the footsteps, freezes both bodies along x and shows the hint. A touch polled in Update
 * and the jump event both end in OnJumpDetected, which undoes the hold. The triggered flag links
 * the two halves, so a release with no hold before it does nothing.
 */
#include "game/scene/JumpTutorial.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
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

// The footsteps are stopped while the hero is held. Found by what they play: which source
// stands second on the holder depends on the way the player came.
constexpr const char* kHeldClip = "FootstepSound";

// Gives the first match in list order, or nullptr. Emptied refs and sources without a clip are
// passed over, so an old list can still be searched.
engine::AudioSource* HeldSource(const std::vector<engine::Ref<engine::AudioSource>>& sources) {
    for (const auto& ref : sources)
        if (engine::AudioSource* source = ref.Get(); source && source->clip() && source->clip()->name() == kHeldClip)
            return source;
    return nullptr;
}

}  // namespace

void JumpTutorial::Reflect(engine::TypeBuilder<JumpTutorial>& t) {
    t.Field("jumpTutorialPanel", &JumpTutorial::jumpTutorialPanel);
    t.Field("playerController", &JumpTutorial::playerController);
    t.Field("playerChaser", &JumpTutorial::playerChaser);
    t.Field("triggered", &JumpTutorial::triggered);
    t.Field("audio", &JumpTutorial::audio);
}

void JumpTutorial::Awake() {
    playerChaser = GameObject::Find("PlayerChaser");
    jumpTutorialPanel = GameObject::Find("JumpTutorialPanel");
    GameObject* player = GameObject::Find("Player");
    playerController = player ? player->GetComponent<PlayerController>() : nullptr;
    // Paired with the Remove in OnDestroy; without a player in the scene there is no subscription,
    // and a touch is the only way to end the hold.
    if (PlayerController* hero = playerController.Get()) hero->OnJump.Add(this, &JumpTutorial::OnJumpDetected);
}

void JumpTutorial::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    PlayerController* hero = playerController.Get();
    if (hero) hero->tutorialInput = true;

    // Rebuilt on each entry so that sources from an earlier one do not pile up. The list is kept
    // because the release searches it again to restart the footsteps.
    audio.clear();
    if (GameObject* holder = GameObject::Find("SoundHolder"))
        for (engine::AudioSource* source : holder->GetComponents<engine::AudioSource>()) audio.emplace_back(source);
    if (engine::AudioSource* source = HeldSource(audio)) source->Stop();

    tutorial::ShowHint(jumpTutorialPanel.Get(), true, "JumpTutorial");
    tutorial::Hold(hero ? hero->gameObject() : nullptr, Rigidbody::FreezePositionX, true);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, true);
    tutorial::FreezeHeroAnimation(hero, true);
    triggered = true;
}

void JumpTutorial::Update() {
    if (tutorial::TouchReachesRun(playerController.Get())) OnJumpDetected();
}

void JumpTutorial::OnJumpDetected() {
    // One hold can be answered by both a touch and the jump event, and Update calls this on each
    // frame with a touch. Only the first call gets past here, so the footsteps are not restarted
    // again and again.
    if (!triggered) return;
    PlayerController* hero = playerController.Get();
    tutorial::Hold(hero ? hero->gameObject() : nullptr, Rigidbody::FreezePositionX, false);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, false);
    tutorial::FreezeHeroAnimation(hero, false);
    tutorial::ShowHint(jumpTutorialPanel.Get(), false, "JumpTutorial");
    triggered = false;
    if (engine::AudioSource* source = HeldSource(audio)) source->Play();
}

void JumpTutorial::OnDestroy() {
    // The hero may outlive this trigger, so its event must not keep a handler on a destroyed
    // component.
    if (PlayerController* hero = playerController.Get()) {
        hero->OnJump.Remove(this, &JumpTutorial::OnJumpDetected);
        playerController.Reset();
    }
}

}  // namespace game
