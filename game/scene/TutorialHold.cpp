/*
 * Stateless helpers that a tutorial stop calls in pairs, once to hold and once to release. Missing
 * objects are tolerated: a missing hint is logged, while a missing body, model or animator is
 * passed over silently.
 */
#include "game/scene/TutorialHold.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"

namespace game::tutorial {

void ShowHint(engine::GameObject* panel, bool shown, const char* who) {
    if (!panel) {
        engine::Log::Error("{}: no hint panel", who);
        return;
    }
    engine::Transform* hint = panel->transform().GetChild(0);
    if (!hint) {
        engine::Log::Error("{}: hint panel {} has no child", who, panel->name);
        return;
    }
    hint->gameObject()->SetActive(shown);
}

void Hold(engine::GameObject* obj, unsigned freezeBits, bool hold) {
    if (!obj) return;
    auto* body = obj->GetComponent<engine::Rigidbody>();
    if (!body) return;
    const unsigned now = body->constraints();
    // Other bits are untouched: with constraints 5 and freezeBits 2, a hold gives 7 and a release
    // gives 5 again. Nothing is counted, so one release undoes any number of holds.
    body->SetConstraints(hold ? (now | freezeBits) : (now & ~freezeBits));
}

void FreezeHeroAnimation(PlayerController* hero, bool frozen) {
    if (!hero) return;
    engine::Transform* model = hero->transform()->GetChild(1);
    if (!model) return;
    if (auto* animator = model->gameObject()->GetComponent<engine::Animator>()) animator->SetFrozen(frozen);
}

bool TouchReachesRun(const PlayerController* hero) {
    if (engine::Input::touchCount() == 0) return false;
    const PlayerInputController* mapping = hero ? hero->playerInputController.Get() : nullptr;
    // Without a hero or an input mapping nothing can suspend the input, so the touch counts.
    return !mapping || !mapping->suspended();
}

}  // namespace game::tutorial
