/*
 * Pauses the whole game through the time scale instead of freezing single bodies. OnTriggerEnter
 * shows the hint and starts a coroutine, which sets triggered after a delay; from then on Update
 * waits for the special input, resumes time and stores the finished tutorial.
 */
#include "game/scene/HoldTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/store/SettingsStore.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/scene/TutorialHold.h"

namespace game {

using engine::GameObject;

namespace {

constexpr float kAnswerDelay = 0.4f;

}  // namespace

void HoldTutorial::Reflect(engine::TypeBuilder<HoldTutorial>& t) {
    t.Field("pic", &HoldTutorial::pic);
    t.Field("holdTutorialPanel", &HoldTutorial::holdTutorialPanel);
    t.Field("triggered", &HoldTutorial::triggered);
}

void HoldTutorial::Awake() {
    holdTutorialPanel = GameObject::Find("HoldTutorialPanel");
    FindInput();
}

void HoldTutorial::FindInput() {
    GameObject* player = GameObject::Find("Player");
    pic = player ? player->GetComponent<PlayerInputController>() : nullptr;
}

void HoldTutorial::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    // Made before the hero's run began: without his input nothing could end the pause.
    if (!pic) FindInput();
    if (!pic) {
        engine::Log::Error("{}: the hero has no input mapping", ToString());
        return;
    }
    tutorial::ShowHint(holdTutorialPanel.Get(), true, "HoldTutorial");
    engine::Time::SetTimeScale(0.0f);
    // Until the coroutine has run, Update ignores input, so a press made on entering the trigger
    // cannot close the hint before it is seen.
    StartCoroutine(TriggerActiveTutorial());
}

engine::Routine HoldTutorial::TriggerActiveTutorial() {
    // Must count real time: at time scale 0 a wait in game time would not end.
    co_await engine::WaitRealSeconds{kAnswerDelay};
    triggered = true;
}

void HoldTutorial::Update() {
    if (!triggered) return;
    PlayerInputController* input = pic.Get();
    // Reads the current state, so an input still held when the delay ends counts as the answer.
    if (!input || !input->GetInput().special) return;
    engine::Time::SetTimeScale(1.0f);
    triggered = false;
    tutorial::ShowHint(holdTutorialPanel.Get(), false, "HoldTutorial");
    // Behavior11 reads this value in Start. Without a store the game still resumes, but completion
    // is not recorded.
    if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->SetInt("tutorial", 1);
}

}  // namespace game
