#include "game/gameplay/Autopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/PlayerChaser.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/shell/GameOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace game {

using engine::GameObject;

namespace {

// The hero's own casts, as PlayerController makes them.
constexpr float kGroundCheckDepth = 1.0f;
constexpr float kBlockCheckReach = 0.6f;
constexpr float kJumpFactor = 1.1f;
constexpr float kDoubleJumpFactor = 1.4f;
// How far a standing hero climbs in one step (ramps, kerbs).
constexpr float kStepUp = 0.5f;

constexpr std::array<const char*, 2> kDeadlyTags{"DeathZone", "Elice"};
constexpr std::array<int, 6> kFirstTaps{0, 3, 6, 10, 15, 21};
constexpr std::array<int, 7> kSecondTapDelays{-1, 3, 7, 12, 18, 25, 33};

}  // namespace

// The hero as the plans play him: his state after the last physics step and the numbers of
// his next steps.
struct Autopilot::Model {
    glm::vec2 p{0.0f};
    glm::vec2 v{0.0f};
    float z = 0.0f;
    bool jumpActive = false;
    bool doubleJumpActive = false;
    float fuel = 0.0f;
    bool control = false;
    float speed = 0.0f;
    float jumpDv = 0.0f;
    float doubleJumpDv = 0.0f;
    float burnDv = 0.0f;
    float gravity = 0.0f;
    float dt = 0.0f;
    glm::vec2 groundOrigin{0.0f};
    glm::vec2 blockOrigin{0.0f};
    float radius = 0.35f;
    float bottom = 0.0f;
    float top = 1.7f;
    uint32_t mask = 0;
    // The pursuer's front edge and height span, when there is one.
    bool chaser = false;
    float chaserFront = 0.0f;
    float chaserBottom = 0.0f;
    float chaserTop = 0.0f;
    float chaserSpeed = 0.0f;
};

void Autopilot::Reflect(engine::TypeBuilder<Autopilot>& t) {
    t.Field("horizonSteps", &Autopilot::horizonSteps);
    t.Field("deadlyMargin", &Autopilot::deadlyMargin);
    t.Field("stuckSteps", &Autopilot::stuckSteps);
}

void Autopilot::Install() { engine::SceneManager::Instance().sceneLoaded.Add(&Autopilot::OnSceneLoaded); }

void Autopilot::OnSceneLoaded(const std::string&) {
    if (!GameOptions::Current().autoplay) return;
    GameObject* player = GameObject::Find("Player");
    if (!player || !player->GetComponent<PlayerController>() || player->GetComponent<Autopilot>()) return;
    player->AddComponent<Autopilot>();
}

PlayerController* Autopilot::Hero() const { return gameObject()->GetComponent<PlayerController>(); }

UserInput* Autopilot::Input() const {
    PlayerController* hero = Hero();
    PlayerInputController* input = hero ? hero->playerInputController.Get() : nullptr;
    return input ? &input->GetInput() : nullptr;
}

void Autopilot::ReportEnd() {
    // The hero's colliders are off by now: name the nearest deadly volume.
    const glm::vec3 p = transform()->position();
    std::string nearest = "nothing deadly";
    float best = 3.0f;
    auto& scenes = engine::SceneManager::Instance();
    for (const char* tag : {"DeathZone", "Elice", "PlayerChaser"}) {
        for (GameObject* g : scenes.FindAllWithTag(tag)) {
            const auto* box = g->GetComponent<engine::BoxCollider>();
            if (!box) continue;
            const glm::vec3 scale = g->transform().lossyScale();
            const glm::vec3 centre = g->transform().position() + g->transform().rotation() * (box->center() * scale);
            const glm::vec3 half = box->Shape(scale).halfExtents;
            const glm::vec3 gap = glm::abs(glm::vec3(p.x, p.y + 0.85f, centre.z) - centre) - half;
            const float d = std::max(gap.x, gap.y);
            if (d < best) {
                best = d;
                nearest = std::string(tag) + " (" + g->name + ")";
            }
        }
    }
    engine::Log::Info("autopilot: run ended at x={:.1f} y={:.1f} by {}", p.x, p.y, nearest);
}

void Autopilot::FixedUpdate() { ++steps_; }

void Autopilot::Update() {
    UserInput* input = Input();
    if (!input) return;
    // The hold lesson stops time and waits for the special power.
    if (engine::Time::timeScale() == 0.0f) {
        GameObject* panel = GameObject::Find("HoldTutorialPanel");
        if (panel && panel->transform().childCount() > 0 && panel->transform().GetChild(0)->gameObject()->activeSelf())
            input->special = true;
        return;
    }
    // Decide once after each physics step, when the state the next one starts from is known.
    if (steps_ == decidedAt_) return;
    decidedAt_ = steps_;
    Decide();
}

bool Autopilot::Prepare(Model& m) const {
    PlayerController* hero = Hero();
    engine::Rigidbody* body = hero ? hero->playerRigidbody.Get() : nullptr;
    if (!hero || !body || body->isKinematic()) return false;
    const glm::vec3 p = hero->transform()->position();
    const glm::vec3 v = body->velocity();
    m.p = {p.x, p.y};
    m.v = {v.x, v.y};
    m.z = p.z;
    m.jumpActive = hero->jumpActive;
    m.doubleJumpActive = hero->doubleJumpActive;
    m.fuel = hero->timeWithoutGravity;
    m.control = hero->tutorialInput;
    m.speed = hero->maxSpeed;
    m.dt = engine::Time::fixedDeltaTime;
    const float mass = std::max(body->mass(), 1e-4f);
    m.jumpDv = hero->jumpForce * kJumpFactor * m.dt / mass;
    m.doubleJumpDv = hero->secondJumpForce * kDoubleJumpFactor * m.dt / mass;
    m.burnDv = hero->specialJumpForce * m.dt / mass;
    m.gravity = body->useGravity() ? engine::Physics::gravity().y : 0.0f;
    const engine::Transform* ground = hero->groundCheckPosition ? hero->groundCheckPosition.Get() : hero->transform();
    const engine::Transform* block = hero->blockCheckPosition ? hero->blockCheckPosition.Get() : hero->transform();
    m.groundOrigin = glm::vec2(ground->position()) - m.p;
    m.blockOrigin = glm::vec2(block->position()) - m.p;
    if (const auto* capsule = gameObject()->GetComponent<engine::CapsuleCollider>()) {
        const glm::vec3 scale = transform()->lossyScale();
        const float half = capsule->height() * scale.y * 0.5f;
        m.radius = capsule->radius() * std::max(scale.x, scale.z);
        m.bottom = capsule->center().y * scale.y - half;
        m.top = capsule->center().y * scale.y + half;
    }
    m.mask = hero->whatIsGround;
    if (GameObject* chaser = GameObject::Find("PlayerChaser")) {
        if (const auto* box = chaser->GetComponent<engine::BoxCollider>()) {
            const glm::vec3 scale = chaser->transform().lossyScale();
            const glm::vec3 centre = chaser->transform().position() + box->center() * scale;
            const glm::vec3 half = box->Shape(scale).halfExtents;
            m.chaser = true;
            m.chaserFront = centre.x + half.x;
            m.chaserBottom = centre.y - half.y;
            m.chaserTop = centre.y + half.y;
            m.chaserSpeed = PlayerChaser::maxSpeedForChaser;
        }
    }
    return true;
}

void Autopilot::CollectDeadly(float fromX, float toX) {
    // The track changes a piece at a time: look the volumes up now and then, measure them always.
    if (steps_ >= collectedAt_ + 10 || collectedAt_ < 0) {
        collectedAt_ = steps_;
        deadlyObjects_.clear();
        auto& scenes = engine::SceneManager::Instance();
        for (const char* tag : kDeadlyTags)
            for (GameObject* g : scenes.FindAllWithTag(tag)) deadlyObjects_.emplace_back(g);
    }
    deadly_.clear();
    for (const auto& ref : deadlyObjects_) {
        GameObject* g = ref.Get();
        if (!g || !g->activeInHierarchy()) continue;
        const float margin = g->CompareTag("Elice") ? deadlyMargin : 0.0f;
        const auto* box = g->GetComponent<engine::BoxCollider>();
        if (!box || !box->enabled()) continue;
        const glm::vec3 scale = g->transform().lossyScale();
        const glm::vec3 centre = g->transform().position() + g->transform().rotation() * (box->center() * scale);
        const glm::vec3 half = box->Shape(scale).halfExtents;
        if (centre.x + half.x < fromX || centre.x - half.x > toX) continue;
        deadly_.push_back({{centre.x - half.x - margin, centre.y - half.y - margin},
                           {centre.x + half.x + margin, centre.y + half.y + margin}});
    }
}

Autopilot::Outcome Autopilot::Simulate(const Plan& plan) const {
    Model m;
    return Prepare(m) ? Simulate(plan, m) : Outcome{};
}

Autopilot::Outcome Autopilot::Simulate(const Plan& plan, const Model& m) const {
    Outcome o;
    const auto cast = [&](glm::vec2 a, glm::vec2 b, engine::RaycastHit* hit = nullptr) {
        return engine::Physics::Linecast({a.x, a.y, m.z}, {b.x, b.y, m.z}, m.mask, hit);
    };

    glm::vec2 p = m.p, v = m.v;
    bool jumpActive = m.jumpActive, doubleJumpActive = m.doubleJumpActive;
    float fuel = m.fuel;
    bool airborne = false;
    bool onSurface = false;
    // The first step from which the hero runs with a jump in hand and no tap left to make.
    int freeFrom = -1;
    const int lastTap = std::max(plan.firstTap, plan.secondTap);
    const float lowest = m.p.y - 20.0f;

    for (int k = 0; k < horizonSteps; ++k) {
        // The hero's step: ground test, run velocity, control.
        const glm::vec2 g = p + m.groundOrigin;
        const bool grounded = cast(g, g - glm::vec2(0.0f, kGroundCheckDepth));
        if (grounded) jumpActive = doubleJumpActive = false;
        const glm::vec2 b = p + m.blockOrigin;
        const bool blocked = cast(b, b + glm::vec2(kBlockCheckReach, 0.0f));
        v.x = blocked ? 0.0f : m.speed;
        bool stopped = blocked;
        if (m.control && (k == plan.firstTap || k == plan.secondTap)) {
            ++o.taps;
            if (!jumpActive) {
                jumpActive = true;
                v.y += m.jumpDv;
            } else if (!doubleJumpActive) {
                doubleJumpActive = true;
                v = {0.0f, m.doubleJumpDv};
            }
        }
        if (m.control && plan.glide && v.y < 0.0f && fuel > 0.0f && !grounded) {
            fuel -= m.dt;
            v.y += m.burnDv;
            ++o.burnSteps;
        }
        if (freeFrom < 0 && k > lastTap && !jumpActive) freeFrom = k;

        // The physics step.
        v.y += m.gravity * m.dt;
        glm::vec2 next = p + v * m.dt;
        if (v.y > 0.0f && cast({next.x, p.y + m.top}, {next.x, next.y + m.top + 0.02f})) {
            next.y = p.y;
            v.y = 0.0f;
        }
        // Landing needs the middle of the feet over the floor: a capsule on an edge slides off.
        onSurface = false;
        if (v.y <= 0.0f) {
            engine::RaycastHit hit;
            if (cast({next.x, p.y + m.bottom + kStepUp}, {next.x, next.y + m.bottom - 0.02f}, &hit)) {
                next.y = hit.point.y - m.bottom;
                v.y = 0.0f;
                onSurface = true;
            }
        }
        // Walls, at the height the step ends at and at the one it began at.
        if (v.x > 0.0f) {
            for (const float from : {next.y, p.y}) {
                bool wall = false;
                for (const float h : {m.bottom + 0.25f, m.top - 0.2f})
                    wall = wall || cast({p.x + m.radius, from + h}, {next.x + m.radius + 0.1f, from + h});
                if (!wall) continue;
                next.x = p.x;
                v.x = 0.0f;
                stopped = true;
                break;
            }
        }
        p = next;
        if (stopped) ++o.blockedSteps;
        if (!onSurface) airborne = true;
        else if (airborne && k > lastTap) o.landed = true;

        // Deadly volumes, and the drop below every floor.
        const Box hero{{p.x - m.radius, p.y + m.bottom}, {p.x + m.radius, p.y + m.top}};
        bool dead = p.y < lowest;
        if (m.chaser) {
            const float front = m.chaserFront + m.chaserSpeed * m.dt * static_cast<float>(k + 1);
            if (front >= hero.min.x && hero.min.y < m.chaserTop && hero.max.y > m.chaserBottom) dead = true;
        }
        for (const Box& d : deadly_) {
            const float gx = std::max(d.min.x - hero.max.x, hero.min.x - d.max.x);
            const float gy = std::max(d.min.y - hero.max.y, hero.min.y - d.max.y);
            const float gap = std::max(gx, gy);
            if (gap < 0.0f) dead = true;
            o.clearance = std::min(o.clearance, gap);
        }
        if (dead) {
            o.dead = true;
            o.deathStep = k;
            break;
        }
    }

    if (o.dead) {
        // A death the hero runs into later with a jump in hand is one a later plan can still avoid.
        const bool avoidable = freeFrom >= 0 && o.deathStep - freeFrom >= 6;
        o.score = (avoidable ? -20000.0f : -100000.0f) + static_cast<float>(o.deathStep) * 100.0f;
    } else {
        o.score = 10000.0f + (o.landed || !airborne ? 2000.0f : 0.0f);
    }
    o.score -= static_cast<float>(o.blockedSteps) * 400.0f + static_cast<float>(o.taps) * 20.0f +
               static_cast<float>(o.burnSteps) * 30.0f;
    if (o.clearance < 1.0f) o.score -= (1.0f - std::max(o.clearance, 0.0f)) * 2000.0f;
    return o;
}

Autopilot::Plan Autopilot::Choose(Outcome* outcome) {
    Model m;
    Plan best;
    Outcome bestOutcome;
    if (!Prepare(m)) {
        if (outcome) *outcome = bestOutcome;
        return best;
    }
    CollectDeadly(m.p.x - 2.0f, m.p.x + m.speed * engine::Time::fixedDeltaTime * static_cast<float>(horizonSteps) + 4.0f);

    // Keep running as long as nothing goes wrong; else one tap, and only if that fails, two.
    bestOutcome = Simulate(best, m);
    const auto fine = [](const Outcome& o) { return !o.dead && o.blockedSteps < 3 && o.clearance >= 0.5f; };
    const auto consider = [&](const Plan& plan) {
        const Outcome o = Simulate(plan, m);
        // Equal plans: the one that waits, since the next step plans again.
        const bool actsNow = plan.firstTap == 0 || plan.glide;
        const bool bestActsNow = best.firstTap == 0 || best.glide;
        if (o.score > bestOutcome.score + 1e-3f ||
            (std::abs(o.score - bestOutcome.score) <= 1e-3f && bestActsNow && !actsNow)) {
            best = plan;
            bestOutcome = o;
        }
    };
    if (!fine(bestOutcome) && m.control) {
        consider({-1, -1, true});
        for (const int first : kFirstTaps)
            for (const bool glide : {false, true}) consider({first, -1, glide});
        if (!fine(bestOutcome) || !(bestOutcome.landed || best.firstTap < 0))
            for (const int first : kFirstTaps)
                for (const int delay : kSecondTapDelays)
                    for (const bool glide : {false, true})
                        if (delay >= 0) consider({first, first + delay, glide});
    }
    if (outcome) *outcome = bestOutcome;
    return best;
}

void Autopilot::Decide() {
    PlayerController* hero = Hero();
    UserInput* input = Input();
    engine::Rigidbody* body = hero ? hero->playerRigidbody.Get() : nullptr;
    if (!hero || !input || !body) return;
    if (body->isKinematic()) {
        if (!ended_) ReportEnd();
        ended_ = true;
        return;
    }

    const float x = hero->transform()->position().x;
    stillSteps_ = std::abs(x - lastX_) < 0.01f ? stillSteps_ + 1 : 0;
    lastX_ = x;
    // Held in place (a lesson waits for a jump, or a wall the casts do not see): tap.
    if (stillSteps_ >= stuckSteps) {
        stillSteps_ = 0;
        input->jump = true;
        input->special = false;
        return;
    }

    Model m;
    Prepare(m);
    // Nothing moves while the plans are played forward.
    engine::Physics::QueryBatch batch;
    const Plan plan = Choose();
    // A tap with both jumps used would wait for the landing; only tap when it acts.
    const bool tapActs = !hero->jumpActive || !hero->doubleJumpActive || hero->grounded;
    input->jump = plan.firstTap == 0 && tapActs;
    input->special = plan.glide && m.v.y < 0.0f;
}

}  // namespace game
