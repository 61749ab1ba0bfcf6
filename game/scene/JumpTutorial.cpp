#include "game/scene/JumpTutorial.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/PlayerController.h"
#include "game/scene/TutorialHold.h"

namespace game {

using engine::GameObject;
using engine::Rigidbody;

namespace {

// The second source of the sound holder is paused while the hero is held.
constexpr size_t kHeldSource = 1;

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
    if (PlayerController* hero = playerController.Get()) hero->OnJump.Add(this, &JumpTutorial::OnJumpDetected);
}

void JumpTutorial::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    PlayerController* hero = playerController.Get();
    if (hero) hero->tutorialInput = true;

    audio.clear();
    if (GameObject* holder = GameObject::Find("SoundHolder"))
        for (engine::AudioSource* source : holder->GetComponents<engine::AudioSource>()) audio.emplace_back(source);
    if (audio.size() > kHeldSource)
        if (engine::AudioSource* source = audio[kHeldSource].Get()) source->Stop();

    tutorial::ShowHint(jumpTutorialPanel.Get(), true, "JumpTutorial");
    tutorial::Hold(hero ? hero->gameObject() : nullptr, Rigidbody::FreezePositionX, true);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, true);
    tutorial::FreezeHeroAnimation(hero, true);
    triggered = true;
}

void JumpTutorial::Update() {
    if (engine::Input::touchCount() > 0) OnJumpDetected();
}

void JumpTutorial::OnJumpDetected() {
    if (!triggered) return;
    PlayerController* hero = playerController.Get();
    tutorial::Hold(hero ? hero->gameObject() : nullptr, Rigidbody::FreezePositionX, false);
    tutorial::Hold(playerChaser.Get(), Rigidbody::FreezePositionX, false);
    tutorial::FreezeHeroAnimation(hero, false);
    tutorial::ShowHint(jumpTutorialPanel.Get(), false, "JumpTutorial");
    triggered = false;
    if (audio.size() > kHeldSource)
        if (engine::AudioSource* source = audio[kHeldSource].Get()) source->Play();
}

void JumpTutorial::OnDestroy() {
    if (PlayerController* hero = playerController.Get()) {
        hero->OnJump.Remove(this, &JumpTutorial::OnJumpDetected);
        playerController.Reset();
    }
}

}  // namespace game
