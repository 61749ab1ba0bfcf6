#include "game/gameplay/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/shell/GameOptions.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;

void Autopilot::Reflect(engine::TypeBuilder<Autopilot>& t) {
    t.Field("edgeLookAhead", &Autopilot::edgeLookAhead);
    t.Field("obstacleLookAhead", &Autopilot::obstacleLookAhead);
    t.Field("landingLookAhead", &Autopilot::landingLookAhead);
    t.Field("floorDepth", &Autopilot::floorDepth);
    t.Field("stuckSteps", &Autopilot::stuckSteps);
    t.Field("jumpCooldownSteps", &Autopilot::jumpCooldownSteps);
}

void Autopilot::Install() { engine::SceneManager::Instance().sceneLoaded.Add(&Autopilot::OnSceneLoaded); }

void Autopilot::OnSceneLoaded(const std::string&) {
    if (!GameOptions::Current().autoplay) return;
    GameObject* player = GameObject::Find("Player");
    if (!player || !player->GetComponent<PlayerController>() || player->GetComponent<Autopilot>()) return;
    player->AddComponent<Autopilot>();
}

UserInput* Autopilot::Input() const {
    auto* hero = gameObject()->GetComponent<PlayerController>();
    PlayerInputController* input = hero ? hero->playerInputController.Get() : nullptr;
    return input ? &input->GetInput() : nullptr;
}

bool Autopilot::FloorAt(const PlayerController& hero, float x, float fromY) const {
    const float z = hero.transform()->position().z;
    return engine::Physics::Linecast({x, fromY + 0.5f, z}, {x, fromY - floorDepth, z}, hero.whatIsGround);
}

bool Autopilot::ObstacleAhead(const PlayerController& hero, float reach) const {
    const engine::Transform* origin = hero.blockCheckPosition ? hero.blockCheckPosition.Get() : hero.transform();
    const glm::vec3 from = origin->position();
    return engine::Physics::Linecast(from, from + glm::vec3(reach, 0.0f, 0.0f), hero.whatIsGround);
}

bool Autopilot::PropellerAhead(const PlayerController& hero, float reach) const {
    const glm::vec3 p = hero.transform()->position();
    for (GameObject* g : engine::SceneManager::Instance().FindAllWithTag("Elice")) {
        const glm::vec3 q = g->transform().position();
        if (q.x > p.x && q.x - p.x < reach && std::abs(q.y - p.y) < 2.0f) return true;
    }
    return false;
}

void Autopilot::FixedUpdate() {
    auto* hero = gameObject()->GetComponent<PlayerController>();
    UserInput* input = Input();
    engine::Rigidbody* body = hero ? hero->playerRigidbody.Get() : nullptr;
    if (!hero || !input || !body || body->isKinematic()) return;

    const glm::vec3 p = hero->transform()->position();
    const float speed = std::max(hero->maxSpeed, 1.0f);
    stillSteps_ = std::abs(p.x - lastX_) < 0.01f ? stillSteps_ + 1 : 0;
    lastX_ = p.x;
    const bool stuck = stillSteps_ >= stuckSteps;
    if (stuck) stillSteps_ = 0;

    bool jump = stuck;
    bool special = false;
    if (hero->grounded) {
        jump = jump || !FloorAt(*hero, p.x + speed * edgeLookAhead, p.y) ||
               ObstacleAhead(*hero, speed * obstacleLookAhead) || PropellerAhead(*hero, speed * obstacleLookAhead);
    } else {
        const bool falling = body->velocity().y < 0.0f;
        const bool landing = FloorAt(*hero, p.x + speed * landingLookAhead, p.y);
        if (!hero->doubleJumpActive)
            jump = jump || (falling && !landing) || ObstacleAhead(*hero, speed * obstacleLookAhead);
        else
            special = falling && (!landing || PropellerAhead(*hero, speed * landingLookAhead));
    }
    // The ground test still sees the floor for a few steps after take-off.
    if (cooldown_ > 0) {
        --cooldown_;
        jump = false;
    } else if (jump) {
        cooldown_ = jumpCooldownSteps;
    }
    input->jump = jump;
    input->special = special;
}

void Autopilot::Update() {
    // The hold tutorial stops time and waits for the special power.
    if (engine::Time::timeScale() != 0.0f) return;
    GameObject* panel = GameObject::Find("HoldTutorialPanel");
    if (!panel || panel->transform().childCount() == 0) return;
    if (!panel->transform().GetChild(0)->gameObject()->activeSelf()) return;
    if (UserInput* input = Input()) input->special = true;
}

}  // namespace game
