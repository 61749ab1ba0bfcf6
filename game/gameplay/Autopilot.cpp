#include "game/gameplay/Autopilot.h"

#include "engine/anim/Animator.h"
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
#include "game/gameplay/SpawnPlatforms.h"
#include "game/shell/GameOptions.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace game {

using engine::GameObject;

namespace {

// The hero's own casts and jumps, as PlayerController makes them.
constexpr float kGroundCheckDepth = PlayerController::kGroundCheckDepth;
constexpr float kBlockCheckReach = PlayerController::kBlockCheckReach;
constexpr float kJumpFactor = PlayerController::kJumpFactor;
constexpr float kDoubleJumpFactor = PlayerController::kDoubleJumpFactor;
// How far a standing hero climbs in one step (ramps, kerbs).
constexpr float kStepUp = 0.5f;
// What a plan scores: alive, landed at the end, less its costs.
constexpr float kAliveScore = 10000.0f;
constexpr float kLandedScore = 2000.0f;
constexpr float kTapCost = 20.0f;
// Height above the capsule's bottom of the foot ray that finds edges the round foot runs into.
constexpr float kFootHeight = 0.1f;
// Far beyond the rounding of the slab test: a cast this far outside a box's span misses it.
constexpr float kRejectMargin = 0.05f;

constexpr std::array<std::string_view, 2> kDeadlyTags{"DeathZone", "Elice"};
constexpr std::array<int, 6> kFirstTaps{0, 3, 6, 10, 15, 21};
constexpr std::array<int, 10> kSecondTapDelays{-1, 3, 7, 12, 18, 25, 33, 45, 56, 68};

// What a plan's outcome costs: every lost or blocked step, tap and burn, and a near miss.
template <class Outcome>
float Costs(const Outcome& o) {
    float c = static_cast<float>(o.blockedSteps + o.lostSteps) * 400.0f + static_cast<float>(o.taps) * kTapCost +
              static_cast<float>(o.burnSteps) * 30.0f;
    if (o.clearance < 1.0f) c += (1.0f - std::max(o.clearance, 0.0f)) * 2000.0f;
    return c;
}

}  // namespace

void Autopilot::Reflect(engine::TypeBuilder<Autopilot>& t) {
    t.Field("horizonSteps", &Autopilot::horizonSteps);
    t.Field("deadlyMargin", &Autopilot::deadlyMargin);
    t.Field("stuckSteps", &Autopilot::stuckSteps);
    t.Field("replanSteps", &Autopilot::replanSteps);
    t.Field("replanTolerance", &Autopilot::replanTolerance);
    t.Field("searchBudget", &Autopilot::searchBudget);
    t.Field("searchLead", &Autopilot::searchLead);
    t.Field("urgentBudget", &Autopilot::urgentBudget);
}

Autopilot::Autopilot() {
    // Made while the stage loads: the first pieces' segments then need no allocation in the step
    // they arrive in.
    constexpr size_t kSpare = 384;
    segments_.reserve(2 * kSpare);
    // Any distinct keys do for nodes made ahead.
    const std::vector<char> keys(kSpare);
    spareSegments_.Make(kSpare, [&](size_t i) { return reinterpret_cast<const GameObject*>(&keys[i]); });
}

void Autopilot::Install() { engine::SceneManager::Instance().sceneLoaded.Add(&Autopilot::OnSceneLoaded); }

void Autopilot::OnSceneLoaded(const std::string&) {
    if (!GameOptions::Current().autoplay) return;
    GameObject* player = GameObject::Find("Player");
    if (!player || !player->GetComponent<PlayerController>() || player->GetComponent<Autopilot>()) return;
    player->AddComponent<Autopilot>();
}

void Autopilot::Awake() {
    // Added as the stage loads, it walks the stage and the pieces built ahead then, and makes
    // room for its plans' tracks: the first running step walks only what changed since and
    // plays its first plan without growing them.
    WalkCopiesAhead();
    WalkScene();
    const size_t steps = static_cast<size_t>(std::max(horizonSteps, 0)) + 1;
    const auto reserve = [steps](Track& t) {
        t.steps.reserve(steps);
        t.after.reserve(steps);
        t.resumable.reserve(steps);
    };
    reserve(lastTrack_);
    reserve(scratchTrack_);
    for (Track& t : tracks_) reserve(t);
    foreseen_.reserve(steps);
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
    const std::string lastBlock =
        lastBlockedAt_ < 0 ? "never blocked" : fmt::format("last blocked {} steps before", steps_ - lastBlockedAt_);
    engine::Log::Info("autopilot: run ended at x={:.1f} y={:.1f} by {} after {} steps, {}", p.x, p.y, nearest, steps_,
                      lastBlock);
}

void Autopilot::FixedUpdate() {
    ++steps_;
    // The hero's step ran before this one: his animator says whether an obstacle held him up.
    PlayerController* hero = Hero();
    if (hero && hero->anim && hero->anim->GetBool("Blocked")) lastBlockedAt_ = steps_;
}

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
    m.maxRise = hero->specialMaxRiseSpeed;
    m.ceiling = hero->specialCeiling;
    m.groundY = hero->lastGroundY;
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
    if (GameObject* chaser = GameObject::Find("PlayerChaser", chaserFound_)) {
        if (const auto* box = chaser->GetComponent<engine::BoxCollider>()) {
            const glm::vec3 scale = chaser->transform().lossyScale();
            const glm::vec3 centre = chaser->transform().position() + box->center() * scale;
            const glm::vec3 half = box->Shape(scale).halfExtents;
            m.chaser = true;
            m.chaserFront = centre.x + half.x;
            m.chaserBottom = centre.y - half.y;
            m.chaserTop = centre.y + half.y;
            m.chaserSpeed = PlayerChaser::maxSpeedForChaser;
            // Already on him (only with --no-death): nothing a plan does changes that.
            if (m.chaserFront >= m.p.x - m.radius) m.chaser = false;
        }
    }
    return true;
}

void Autopilot::WalkScene() {
    if (walked_ && walkedAt_ == GameObject::treeChanges()) return;
    walked_ = true;
    walkedAt_ = GameObject::treeChanges();
    ++walks_;
    found_.clear();
    boxes_.clear();
    for (GameObject* root : engine::SceneManager::Instance().roots()) Gather(*root, 0);
    tagged_.assign(found_.begin(), found_.end());
    // Those of objects long gone or not looked at.
    constexpr uint64_t kForgetAfter = 500;
    if (walks_ % kForgetAfter == 0)
        for (auto it = segments_.begin(); it != segments_.end();) {
            auto next = std::next(it);
            if (it->second.seenAt + kForgetAfter < walks_) spareSegments_.Forget(segments_, it);
            it = next;
        }
}

void Autopilot::WalkCopiesAhead() {
    const size_t taggedFrom = found_.size(), boxesFrom = boxes_.size();
    engine::SceneManager::Instance().VisitAll([&](GameObject& g) {
        const auto* spawner = g.GetComponent<SpawnPlatforms>();
        if (!spawner) return;
        int depth = 1;
        for (const engine::Transform* p = g.transform().parent(); p; p = p->parent()) ++depth;
        for (GameObject* root : spawner->copiesBuiltAhead()) Gather(*root, depth);
    });
    found_.resize(taggedFrom);
    boxes_.resize(boxesFrom);
}

Autopilot::Segment& Autopilot::SegmentOf(const GameObject& g) {
    if (auto it = segments_.find(&g); it != segments_.end()) return it->second;
    Segment& s = spareSegments_.Insert(segments_, &g)->second;
    s.stamp = 0;
    s.seenAt = 0;
    s.tagged.clear();
    s.boxes.clear();
    return s;
}

void Autopilot::Gather(GameObject& g, int depth) {
    // As a walk of every object that is active in the hierarchy, parents first.
    if (!g.activeSelf()) return;
    constexpr int kKeptDepth = 2;
    Segment* kept = nullptr;
    const size_t taggedFrom = found_.size(), boxesFrom = boxes_.size();
    if (depth <= kKeptDepth) {
        kept = &SegmentOf(g);
        kept->seenAt = walks_;
        if (kept->stamp == g.subtreeStamp()) {
            found_.insert(found_.end(), kept->tagged.begin(), kept->tagged.end());
            boxes_.insert(boxes_.end(), kept->boxes.begin(), kept->boxes.end());
            return;
        }
    }
    if (std::find(kDeadlyTags.begin(), kDeadlyTags.end(), std::string_view(g.tag)) != kDeadlyTags.end())
        found_.push_back(&g);
    g.ForEachComponent<engine::BoxCollider>([&](const engine::BoxCollider* box) { boxes_.emplace_back(&g, box); });
    for (const auto& child : g.transform().childrenStorage()) Gather(*child, depth + 1);
    if (kept) {
        kept->stamp = g.subtreeStamp();
        kept->tagged.assign(found_.begin() + static_cast<std::ptrdiff_t>(taggedFrom), found_.end());
        kept->boxes.assign(boxes_.begin() + static_cast<std::ptrdiff_t>(boxesFrom), boxes_.end());
    }
}

void Autopilot::CollectSolids(float z, float fromX, float toX, uint32_t mask) {
    solids_.clear();
    WalkScene();
    for (const auto& [object, box] : boxes_) {
        const GameObject& g = *object;
        if (!(mask & (1u << (g.layer & 31)))) continue;
        {
            if (!box->enabled() || box->isTrigger()) continue;
            const engine::Transform& t = g.transform();
            const glm::vec3 scale = t.lossyScale();
            const glm::quat q = t.rotation();
            const glm::vec3 centre = t.position() + q * (box->center() * scale);
            const glm::vec3 half = box->Shape(scale).halfExtents;
            Solid s;
            s.centre = glm::vec2(centre);
            if (std::abs(q.x) < 1e-4f && std::abs(q.y) < 1e-4f) {
                // Turned about the depth axis only (ramps): the slice is the box's own rectangle.
                if (std::abs(z - centre.z) > half.z) continue;
                const glm::vec3 axis = q * glm::vec3(1.0f, 0.0f, 0.0f);
                s.axis = glm::normalize(glm::vec2(axis));
                s.half = glm::vec2(half);
            } else {
                // Any other turn: its bounding box will do.
                const glm::mat3 r = glm::mat3_cast(q);
                const glm::vec3 extent = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
                if (std::abs(z - centre.z) > extent.z) continue;
                s.axis = {1.0f, 0.0f};
                s.half = glm::vec2(extent);
            }
            const float reachX = std::abs(s.axis.x) * s.half.x + std::abs(s.axis.y) * s.half.y;
            s.minX = s.centre.x - reachX;
            s.maxX = s.centre.x + reachX;
            const float reachY = std::abs(s.axis.y) * s.half.x + std::abs(s.axis.x) * s.half.y;
            s.minY = s.centre.y - reachY;
            s.maxY = s.centre.y + reachY;
            s.lowY = s.minY - kRejectMargin;
            s.highY = s.maxY + kRejectMargin;
            if (s.maxX < fromX || s.minX > toX) continue;
            s.aligned = s.axis.x == 1.0f && s.axis.y == 0.0f;
            solids_.push_back(s);
        }
    }
    std::sort(solids_.begin(), solids_.end(), [](const Solid& a, const Solid& b) { return a.minX < b.minX; });
    reachX_.clear();
    for (const Solid& s : solids_) reachX_.push_back(reachX_.empty() ? s.maxX : std::max(reachX_.back(), s.maxX));
    lowestSolid_ = std::numeric_limits<float>::max();
    for (const Solid& s : solids_)
        lowestSolid_ = std::min(lowestSolid_, s.centre.y - std::abs(s.axis.y) * s.half.x - std::abs(s.axis.x) * s.half.y);
}

size_t Autopilot::FirstReaching(float x) const {
    // The first box whose reach (or an earlier one's) gets to `x`: none before it can be hit.
    return static_cast<size_t>(std::lower_bound(reachX_.begin(), reachX_.end(), x) - reachX_.begin());
}

bool Autopilot::Cast(float ax, float ay, float bx, float by, Hit* hit, bool face) const {
    if (!hit) return CastFor<Ask::kAny>(ax, ay, bx, by, nullptr);
    return face ? CastFor<Ask::kFace>(ax, ay, bx, by, hit) : CastFor<Ask::kWhere>(ax, ay, bx, by, hit);
}

template <Autopilot::Ask kAsk>
bool Autopilot::CastFor(float ax, float ay, float bx, float by, Hit* hit) const {
    // Bullet's line cast on the slice: the nearest entry into a rectangle, a start inside one
    // counting as a hit where it starts.
    const glm::vec2 a{ax, ay}, b{bx, by};
    const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    float best = 2.0f;
    // The face the nearest entry goes through, as the box, its axis (-1 for a start inside) and
    // whether it faces back along that axis: its normal is only worked out for the one hit.
    const Solid* bestSolid = nullptr;
    int bestAxis = -1;
    bool bestBack = false;
    for (const Solid& s : near_) {
        if (s.minX > hi) break;
        if (s.maxX < lo) continue;
        if (high < s.lowY || low > s.highY) continue;
        const glm::vec2 da = a - s.centre, db = b - s.centre;
        glm::vec2 la = da, d = db - da;
        if (!s.aligned) {
            // In an aligned box's frame the dot products with its axes are the coordinates as they are.
            const glm::vec2 side{-s.axis.y, s.axis.x};
            la = {glm::dot(da, s.axis), glm::dot(da, side)};
            d = glm::vec2{glm::dot(db, s.axis), glm::dot(db, side)} - la;
        }
        float t0 = 0.0f, t1 = 1.0f;
        int axis = -1;
        bool miss = false;
        for (int i = 0; i < 2 && !miss; ++i) {
            if (std::abs(d[i]) < 1e-7f) {
                miss = la[i] < -s.half[i] || la[i] > s.half[i];
                continue;
            }
            float e = (-s.half[i] - la[i]) / d[i], f = (s.half[i] - la[i]) / d[i];
            if (e > f) std::swap(e, f);
            if (e > t0) {
                t0 = e;
                axis = i;
            }
            t1 = std::min(t1, f);
            miss = t0 > t1;
        }
        if (!miss && t0 < best) {
            if constexpr (kAsk == Ask::kAny) return true;
            best = t0;
            if constexpr (kAsk == Ask::kFace) {
                bestSolid = &s;
                bestAxis = axis;
                bestBack = axis >= 0 && d[axis] > 0.0f;
            }
        }
    }
    if (best > 1.0f) return false;
    hit->point = a + (b - a) * best;
    if constexpr (kAsk == Ask::kFace) {
        hit->normal = glm::vec2{0.0f};
        if (bestAxis >= 0) {
            const Solid& s = *bestSolid;
            const glm::vec2 side{-s.axis.y, s.axis.x};
            hit->normal = (bestAxis == 0 ? s.axis : side) * (bestBack ? -1.0f : 1.0f);
        }
    }
    return true;
}

void Autopilot::CollectDeadly(float fromX, float toX, const Box& hero) {
    // The track changes a piece at a time: look the volumes up now and then, measure them always.
    if (steps_ >= collectedAt_ + 10 || collectedAt_ < 0) {
        collectedAt_ = steps_;
        WalkScene();
        if (deadlyObjects_.empty() || deadlyWalk_ != walkedAt_) {
            deadlyObjects_ = tagged_;
            deadlyWalk_ = walkedAt_;
        }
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
        const Box d{{centre.x - half.x - margin, centre.y - half.y - margin},
                    {centre.x + half.x + margin, centre.y + half.y + margin}};
        // One he is in already (only with --no-death) no plan can avoid: plans heed the others.
        if (glm::all(glm::lessThan(d.min, hero.max)) && glm::all(glm::lessThan(hero.min, d.max))) continue;
        deadly_.push_back(d);
    }
}

Autopilot::Outcome Autopilot::Simulate(const Plan& plan) {
    Model m;
    if (!Prepare(m)) return Outcome{};
    solidsAt_ = steps_;
    solidsFrom_ = m.p.x - 2.0f;
    solidsTo_ = m.p.x + m.speed * m.dt * static_cast<float>(horizonSteps) + 10.0f;
    CollectSolids(m.z, solidsFrom_, solidsTo_, m.mask);
    return Simulate(plan, m);
}

Autopilot::Outcome Autopilot::Simulate(const Plan& plan, const Model& model, std::vector<State>* path, float cutoff,
                                       const Step* start, int startStep, Track* record) const {
    // A copy the steps' records cannot overwrite: its numbers stay at hand through the loop.
    const Model m = model;
    Outcome o;
    // The height span of the boxes near him, widened as Cast widens each box's: a cast clear of
    // it misses them all.
    float nearLow = 0.0f, nearHigh = -1.0f, nearEnd = std::numeric_limits<float>::max();
    const auto castSpanning = [&](glm::vec2 a, glm::vec2 b, float low, float high, Hit* hit, bool face = true) {
        if (high < nearLow || low > nearHigh) return false;
        return Cast(a.x, a.y, b.x, b.y, hit, face);
    };
    const auto cast = [&](glm::vec2 a, glm::vec2 b, Hit* hit = nullptr, bool face = true) {
        return castSpanning(a, b, std::min(a.y, b.y), std::max(a.y, b.y), hit, face);
    };
    static_assert(kGroundCheckDepth >= 0.0f, "the ground test looks down");
    // A cast along one height spans just that height.
    const auto castLevel = [&](glm::vec2 a, glm::vec2 b, Hit* hit = nullptr) { return castSpanning(a, b, a.y, a.y, hit); };
    if (path) path->clear();

    glm::vec2 p = m.p, v = m.v;
    bool jumpActive = m.jumpActive, doubleJumpActive = m.doubleJumpActive;
    float fuel = m.fuel;
    float groundY = m.groundY;
    bool airborne = false;
    bool onSurface = false;
    // The first step from which the hero runs with a jump in hand and no tap left to make.
    int freeFrom = -1;
    const int lastTap = std::max(plan.firstTap, plan.secondTap);
    // Costs only grow: once even a landing cannot lift this plan to `cutoff`, it stops. They are
    // only worked out again once something they count moved.
    bool costsMoved = true;
    const auto cutShort = [&] {
        if (!costsMoved) return false;
        costsMoved = false;
        if (kAliveScore + kLandedScore - Costs(o) >= cutoff) return false;
        o.score = kAliveScore + kLandedScore - Costs(o);
        if (record) {
            record->cut = true;
            record->outcome = o;
        }
        return true;
    };
    if (start) {
        p = start->p;
        v = start->v;
        jumpActive = start->jumpActive;
        doubleJumpActive = start->doubleJumpActive;
        fuel = start->fuel;
        airborne = start->airborne;
        freeFrom = start->freeFrom;
        o = start->o;
        // The steps before were this plan's as well: had they cost too much, it stopped there.
        if (cutShort()) return o;
    }
    const float lowest = m.p.y - 20.0f;
    // How far ahead of his axis the round foot reaches at that height.
    const float footReach = std::sqrt(std::max(0.0f, m.radius * m.radius - (m.radius - kFootHeight) * (m.radius - kFootHeight)));
    // Every cast of a step lies within these reaches of where the step starts. He never moves
    // back, so the boxes near him are swept along the slice, in their order, not searched for
    // at each cast.
    const float nearLo = std::min({0.0f, m.groundOrigin.x, m.blockOrigin.x, m.blockOrigin.x + kBlockCheckReach,
                                   m.radius, footReach}) -
                         0.25f;
    const float nearHi = std::max({0.0f, m.groundOrigin.x, m.blockOrigin.x, m.blockOrigin.x + kBlockCheckReach,
                                   m.radius + 0.1f, footReach + 0.1f}) +
                         std::max(m.speed, 0.0f) * m.dt + 0.25f;
    near_.clear();
    // The boxes not yet near him, in their order.
    const Solid* nextSolid = solids_.data() + FirstReaching(p.x + nearLo);
    const Solid* const lastSolid = solids_.data() + solids_.size();
    // What gravity adds to his fall in a step, and how far the pursuer runs in one.
    const float fall = m.gravity * m.dt, chaserStep = m.chaserSpeed * m.dt;
    // The heights above where a step starts or ends that the body's wall casts run at.
    const std::array<float, 2> bodyHeights{m.bottom + 0.25f, m.top - 0.2f};

    // The steps played are counted once the play stops.
    const int first = start ? startStep : 0;
    const auto played = [&](int through) {
        simulated_ += through - first;
        if (record) record->played = through - first;
    };
    int k = first;
    for (; k < horizonSteps; ++k) {
        if (record) {
            // Only the steps a later plan may play on from: where it taps next, and each one a
            // burn may act in until one has.
            const bool mayGlide = record->glideFrom < 0 && m.control && fuel > 0.0f &&
                                  (v.y < 0.0f || k == plan.firstTap || k == plan.secondTap);
            if (mayGlide || record->resumable[static_cast<size_t>(k)])
                record->steps.push_back({k, p, v, fuel, jumpActive, doubleJumpActive, airborne, freeFrom, o});
        }
        const float lo = p.x + nearLo, hi = p.x + nearHi;
        bool nearChanged = k == first;
        // Only once the nearest right edge is passed can a box drop out.
        if (lo > nearEnd) {
            const size_t wasNear = near_.size();
            near_.erase(std::remove_if(near_.begin(), near_.end(), [&](const Solid& s) { return s.maxX < lo; }),
                        near_.end());
            nearChanged = nearChanged || near_.size() != wasNear;
        }
        for (; nextSolid != lastSolid && nextSolid->minX <= hi; ++nextSolid)
            if (nextSolid->maxX >= lo) {
                near_.push_back(*nextSolid);
                nearChanged = true;
            }
        if (nearChanged) {
            nearLow = std::numeric_limits<float>::max();
            nearHigh = std::numeric_limits<float>::lowest();
            nearEnd = std::numeric_limits<float>::max();
            for (const Solid& s : near_) {
                nearLow = std::min(nearLow, s.lowY);
                nearHigh = std::max(nearHigh, s.highY);
                nearEnd = std::min(nearEnd, s.maxX);
            }
        }

        // The hero's step: ground test, run velocity, control.
        const glm::vec2 g = p + m.groundOrigin, below = g - glm::vec2(0.0f, kGroundCheckDepth);
        // It ends below where it starts.
        const bool grounded = castSpanning(g, below, below.y, g.y, nullptr);
        if (grounded) {
            jumpActive = doubleJumpActive = false;
            groundY = p.y;
        }
        const glm::vec2 b = p + m.blockOrigin;
        const bool blocked = castLevel(b, b + glm::vec2(kBlockCheckReach, 0.0f));
        v.x = blocked ? 0.0f : m.speed;
        bool stopped = blocked;
        if (m.control && (k == plan.firstTap || k == plan.secondTap)) {
            ++o.taps;
            costsMoved = true;
            if (!jumpActive) {
                jumpActive = true;
                v.y += m.jumpDv;
            } else if (!doubleJumpActive) {
                doubleJumpActive = true;
                v = {0.0f, m.doubleJumpDv};
                // The double jump stops the run for a step: ground the pursuer gains.
                ++o.lostSteps;
            }
        }
        const bool canGlide = m.control && v.y < 0.0f && fuel > 0.0f && !grounded;
        if (record && canGlide && record->glideFrom < 0) record->glideFrom = k;
        if (canGlide && plan.glide) {
            fuel -= m.dt;
            if (m.maxRise <= 0.0f || v.y < m.maxRise)
                v.y += m.ceiling > 0.0f ? m.burnDv * std::clamp(1.0f - (p.y - groundY) / m.ceiling, 0.0f, 1.0f) : m.burnDv;
            ++o.burnSteps;
            costsMoved = true;
        }
        if (freeFrom < 0 && k > lastTap && !jumpActive) freeFrom = k;

        // The physics step.
        v.y += fall;
        glm::vec2 next = p + v * m.dt;
        if (v.y > 0.0f && cast({next.x, p.y + m.top}, {next.x, next.y + m.top + 0.02f})) {
            next.y = p.y;
            v.y = 0.0f;
        }
        // Landing needs the middle of the feet over the floor: a capsule on an edge slides off.
        onSurface = false;
        if (v.y <= 0.0f) {
            Hit hit;
            if (cast({next.x, p.y + m.bottom + kStepUp}, {next.x, next.y + m.bottom - 0.02f}, &hit, false)) {
                next.y = hit.point.y - m.bottom;
                v.y = 0.0f;
                onSurface = true;
            }
        }
        // Walls, at the height the step ends at and at the one it began at.
        if (v.x > 0.0f) {
            const std::array<float, 2> froms{next.y, p.y};
            // On level ground the two heights are one: cast once.
            const size_t heights = next.y == p.y ? 1 : 2;
            for (size_t f = 0; f < heights; ++f) {
                const float from = froms[f];
                bool wall = false;
                for (const float h : bodyHeights)
                    wall = wall || castLevel({p.x + m.radius, from + h}, {next.x + m.radius + 0.1f, from + h});
                // The round of the capsule's foot catches an edge just above it (a face, not a
                // slope he runs up).
                Hit foot;
                wall = wall || (castLevel({p.x + footReach, from + m.bottom + kFootHeight},
                                          {next.x + footReach + 0.1f, from + m.bottom + kFootHeight}, &foot) &&
                                foot.normal.x < -0.7f);
                if (!wall) continue;
                next.x = p.x;
                v.x = 0.0f;
                stopped = true;
                break;
            }
        }
        p = next;
        if (path) path->push_back({p, v, fuel, groundY, jumpActive, doubleJumpActive});
        if (record) record->after.push_back({p, v, fuel, groundY, jumpActive, doubleJumpActive});
        if (stopped) {
            ++o.blockedSteps;
            costsMoved = true;
        }
        if (!onSurface) airborne = true;
        else if (airborne && k > lastTap) o.landed = true;

        // Deadly volumes, and the drop below every floor.
        const Box hero{{p.x - m.radius, p.y + m.bottom}, {p.x + m.radius, p.y + m.top}};
        bool dead = p.y < lowest;
        if (m.chaser) {
            const float front = m.chaserFront + chaserStep * static_cast<float>(k + 1);
            if (front >= hero.min.x && hero.min.y < m.chaserTop && hero.max.y > m.chaserBottom) dead = true;
        }
        const float clearance = o.clearance;
        for (const Box& d : deadly_) {
            const float gx = std::max(d.min.x - hero.max.x, hero.min.x - d.max.x);
            const float gy = std::max(d.min.y - hero.max.y, hero.min.y - d.max.y);
            const float gap = std::max(gx, gy);
            if (gap < 0.0f) dead = true;
            o.clearance = std::min(o.clearance, gap);
        }
        // A near miss costs only once nearer than 1.
        costsMoved = costsMoved || (o.clearance < clearance && o.clearance < 1.0f);
        if ((stopped || dead || o.clearance < 0.5f) && o.troubleStep < 0) o.troubleStep = k;
        if (dead) {
            o.dead = true;
            o.deathStep = k;
            break;
        }
        if (cutShort()) {
            played(k + 1);
            return o;
        }
    }
    played(o.dead ? k + 1 : k);

    if (o.dead) {
        // A death the hero runs into later with a jump in hand is one a later plan can still avoid.
        const bool avoidable = freeFrom >= 0 && o.deathStep - freeFrom >= 6;
        o.score = (avoidable ? -20000.0f : -100000.0f) + static_cast<float>(o.deathStep) * 100.0f;
    } else {
        o.score = kAliveScore + (o.landed || !airborne ? kLandedScore : 0.0f);
    }
    o.score -= Costs(o);
    if (record) record->outcome = o;
    return o;
}

Autopilot::Outcome Autopilot::Play(const Plan& plan, const Model& m, float cutoff) {
    // Plans differ from a shorter one only from their last tap (or their first burn) on: they
    // play on from where that one was then, when it got there. Else from the start.
    const auto find = [&](const Plan& key) -> const Track* {
        for (const Track& t : Tracks())
            if (t.plan.firstTap == key.firstTap && t.plan.secondTap == key.secondTap && t.plan.glide == key.glide)
                return &t;
        return lastTrack_.plan.firstTap == key.firstTap && lastTrack_.plan.secondTap == key.secondTap &&
                       lastTrack_.plan.glide == key.glide && lastTrack_.played > 0
                   ? &lastTrack_
                   : nullptr;
    };
    const auto recorded = [](const Track& t, int k) -> const Step* {
        if (k < t.from || k >= t.from + t.played) return nullptr;
        for (const Step& s : t.steps)
            if (s.at == k) return &s;
        assert(!"a step another plan parts in is recorded");
        return nullptr;
    };
    Track* record = nullptr;
    if (!plan.glide && plan.secondTap < 0) {
        for (Track& t : Tracks())
            if (t.plan.firstTap == plan.firstTap && t.plan.secondTap < 0 && !t.plan.glide) record = &t;
        if (!record && tracksUsed_ < tracks_.size()) {
            record = &tracks_[tracksUsed_++];
            // As a new track, with the room of the old one.
            std::vector<Step> steps = std::move(record->steps);
            std::vector<State> after = std::move(record->after);
            std::vector<char> resumable = std::move(record->resumable);
            steps.clear();
            after.clear();
            *record = Track{};
            record->steps = std::move(steps);
            record->after = std::move(after);
            record->resumable = std::move(resumable);
            record->plan = plan;
        }
    } else if (!plan.glide) {
        record = &scratchTrack_;
    }
    const auto play = [&](const Track* parent, int from, bool freshLanding) {
        const Step* at = parent ? recorded(*parent, from) : nullptr;
        if (!at) from = 0;
        if (record) {
            record->plan = plan;
            record->cut = false;
            record->cutoff = cutoff;
            record->from = from;
            record->played = 0;
            record->steps.clear();
            record->after.clear();
            MarkResumable(*record);
            if (at)
                record->after.assign(parent->after.begin(),
                                     parent->after.begin() + std::min<ptrdiff_t>(from, static_cast<ptrdiff_t>(parent->after.size())));
            record->glideFrom = at && parent->glideFrom >= 0 && parent->glideFrom < from ? parent->glideFrom : -1;
        }
        Outcome o;
        if (at) {
            Step s = *at;
            // Before its last tap a plan neither lands nor runs free.
            if (freshLanding) {
                s.freeFrom = -1;
                s.o.landed = false;
            }
            o = Simulate(plan, m, nullptr, cutoff, &s, from, record);
        } else {
            o = Simulate(plan, m, nullptr, cutoff, nullptr, 0, record);
        }
        if (record == &scratchTrack_) std::swap(scratchTrack_, lastTrack_);
        return o;
    };
    if (plan.glide) {
        const Track* twin = find({plan.firstTap, plan.secondTap, false});
        if (!twin) return play(nullptr, 0, false);
        if (twin->glideFrom >= 0) return play(twin, twin->glideFrom, false);
        // Never falling with fuel left, it is the same plan; cut short, so is this one.
        if (!twin->cut || cutoff >= twin->cutoff) return twin->outcome;
        return play(nullptr, 0, false);
    }
    const Track* parent = nullptr;
    int from = 0;
    if (plan.secondTap >= 0 && plan.firstTap >= 0) {
        parent = find({plan.firstTap, -1, false});
        from = plan.secondTap;
    } else if (plan.firstTap >= 0) {
        parent = find({-1, -1, false});
        from = plan.firstTap;
    }
    if (parent && !recorded(*parent, from) && parent->cut && cutoff >= parent->cutoff &&
        from >= parent->from + parent->played)
        return parent->outcome;
    return play(parent, from, true);
}

void Autopilot::MarkResumable(Track& track) const {
    const Plan& plan = track.plan;
    track.resumable.assign(static_cast<size_t>(std::max(horizonSteps, 0)), 0);
    const auto mark = [&](int k) {
        if (k >= 0 && k < horizonSteps) track.resumable[static_cast<size_t>(k)] = 1;
    };
    // A plan that taps twice or burns is parted from only where a burn first acts, which its
    // play keeps as it comes.
    if (plan.glide || plan.secondTap >= 0) return;
    const Search& s = search_;
    if (plan.firstTap < 0) {
        for (const int first : kFirstTaps) mark(first);
        if (s.hasRest) mark(s.rest.firstTap);
        return;
    }
    for (const int delay : kSecondTapDelays)
        if (delay >= 0) mark(plan.firstTap + delay);
    if (s.hasRest && s.rest.firstTap == plan.firstTap) mark(s.rest.secondTap);
}

const std::vector<Autopilot::State>* Autopilot::PlayedPath(const Plan& plan, const Outcome& outcome) const {
    // A plan that burns and never falls with fuel left went as its twin without the burn.
    const Plan twin{plan.firstTap, plan.secondTap, false};
    const auto same = [](const Plan& a, const Plan& b) {
        return a.firstTap == b.firstTap && a.secondTap == b.secondTap && a.glide == b.glide;
    };
    const size_t length = outcome.dead ? static_cast<size_t>(outcome.deathStep) + 1 : static_cast<size_t>(horizonSteps);
    const auto whole = [&](const Track& t) {
        return same(t.plan, twin) && !t.cut && (!plan.glide || t.glideFrom < 0) && t.after.size() == length;
    };
    for (const Track& t : Tracks())
        if (whole(t)) return &t.after;
    return whole(lastTrack_) ? &lastTrack_.after : nullptr;
}

Autopilot::Plan Autopilot::Choose(Outcome* outcome) {
    Model m;
    if (!Prepare(m)) {
        if (outcome) *outcome = Outcome{};
        return Plan{};
    }
    solidsAt_ = -1;
    keeping_ = doomed_ = urgent_ = false;
    search_.active = false;
    return Choose(m, outcome, nullptr);
}

Autopilot::Plan Autopilot::Choose(const Model& m, Outcome* outcome, std::vector<State>* path) {
    ++plansPlayed_;
    BeginSearch(m, steps_, m.p.x);
    AdvanceSearch(-1);
    return FinishSearch(outcome, path, &deferred_);
}

Autopilot::Plan Autopilot::Rest(int64_t at) const {
    const auto ahead = [&](int64_t when) { return when >= at ? static_cast<int>(when - at) : -1; };
    const int first = ahead(kept_.firstTap), second = ahead(kept_.secondTap);
    return {first >= 0 ? first : second, first >= 0 ? second : -1, kept_.glide};
}

void Autopilot::BeginSearch(const Model& m, int64_t at, float fromX) {
    const float reach = m.speed * m.dt * static_cast<float>(horizonSteps);
    // The track changes a piece at a time, far ahead: the slice is taken anew now and then, wide
    // enough for the plans made until the next.
    constexpr int kSolidsEvery = 25;
    const float toX = m.p.x + reach + m.speed * m.dt * kSolidsEvery + 10.0f;
    if (solidsAt_ < 0 || steps_ >= solidsAt_ + kSolidsEvery || fromX - 2.0f < solidsFrom_ || m.p.x + reach + 4.0f > solidsTo_) {
        solidsAt_ = steps_;
        solidsFrom_ = fromX - 2.0f;
        solidsTo_ = toX;
        CollectSolids(m.z, solidsFrom_, solidsTo_, m.mask);
    }
    CollectDeadly(m.p.x - 2.0f, m.p.x + reach + 4.0f,
                  {{m.p.x - m.radius, m.p.y + m.bottom}, {m.p.x + m.radius, m.p.y + m.top}});

    Search& s = search_;
    s = Search{};
    s.active = true;
    s.oneTapDeath.fill(std::numeric_limits<int>::max());
    s.at = at;
    s.m = m;
    // What is left of the kept plan, from the step after `at` on.
    if (keeping_) {
        s.rest = Rest(at);
        s.hasRest = s.rest.firstTap >= 0 || s.rest.glide;
    }
    // The tracks keep their room from one search to the next.
    tracksUsed_ = 0;
    lastTrack_.played = 0;
    lastTrack_.steps.clear();
    lastTrack_.after.clear();
}

namespace {

bool Fine(const Autopilot::Outcome& o) { return !o.dead && o.blockedSteps == 0 && o.clearance >= 0.5f; }

}  // namespace

bool Autopilot::Agrees(const Plan& plan) const {
    const Search& s = search_;
    for (int e = 0; e < s.elapsed; ++e) {
        const auto i = static_cast<size_t>(e);
        if ((plan.firstTap == e || plan.secondTap == e) != s.tapped[i]) return false;
        if (s.fell[i] && plan.glide != s.burned[i]) return false;
    }
    return true;
}

Autopilot::Outcome Autopilot::Consider(const Plan& plan) {
    Search& s = search_;
    if (plan.firstTap == s.best.firstTap && plan.secondTap == s.best.secondTap && plan.glide == s.best.glide)
        return s.bestOutcome;
    if (!Agrees(plan)) return Outcome{};
    // Plans that end below the best are cut short: their score is only known to be lower.
    const Outcome o = Play(plan, s.m, s.bestOutcome.score - 1e-3f);
    // Equal plans: the one that waits.
    const bool actsNow = plan.firstTap == 0 || plan.glide;
    const bool bestActsNow = s.best.firstTap == 0 || s.best.glide;
    if (o.score > s.bestOutcome.score + 1e-3f ||
        (std::abs(o.score - s.bestOutcome.score) <= 1e-3f && bestActsNow && !actsNow)) {
        s.best = plan;
        s.bestOutcome = o;
    }
    return o;
}

bool Autopilot::AdvanceSearch(int64_t budget) {
    // Keep running as long as nothing goes wrong; else one tap, and only if that fails, two.
    Search& s = search_;
    const int64_t until = simulated_ + budget;
    // Without fuel a plan that burns is the same plan.
    const bool canBurn = s.m.fuel > 0.0f;
    const auto wider = [&] { return !Fine(s.bestOutcome) || !(s.bestOutcome.landed || s.best.firstTap < 0); };
    constexpr int kOneTap = 1 + 2 * static_cast<int>(kFirstTaps.size());
    constexpr int kTwoTaps = 2 * static_cast<int>(kFirstTaps.size() * kSecondTapDelays.size());
    // No plan of two taps scores more than this; once the best reaches it without acting now,
    // the rest cannot displace it.
    const float twoTapsAtBest = kAliveScore + kLandedScore - 2.0f * kTapCost;
    while (s.phase < 4) {
        if (budget >= 0 && simulated_ >= until) return false;
        switch (s.phase) {
        case 0:
            s.best = Plan{};
            s.bestOutcome = Play(s.best, s.m, -1.0e30f);
            s.deferred = !Fine(s.bestOutcome) && s.m.control && s.bestOutcome.troubleStep >= searchLead;
            s.phase = !Fine(s.bestOutcome) && s.m.control && !s.deferred ? 1 : 4;
            break;
        case 1:
            if (s.hasRest) Consider(s.rest);
            s.phase = 2;
            s.wide = wider();
            break;
        case 2: {
            if (!s.wide || s.next >= kOneTap) {
                s.phase = 3;
                s.next = 0;
                s.wide = wider();
                break;
            }
            const int n = s.next++;
            if (n == 0) {
                if (canBurn) Consider({-1, -1, true});
                break;
            }
            const Plan plan{kFirstTaps[static_cast<size_t>((n - 1) / 2)], -1, (n - 1) % 2 == 1};
            if (canBurn || !plan.glide) {
                const Outcome o = Consider(plan);
                s.oneTapDeath[static_cast<size_t>(n - 1)] = o.dead ? o.deathStep : horizonSteps;
            }
            break;
        }
        default: {
            if (!s.wide || s.next >= kTwoTaps) {
                s.phase = 4;
                break;
            }
            const int n = s.next++;
            const int first = kFirstTaps[static_cast<size_t>(n / 20)];
            const int delay = kSecondTapDelays[static_cast<size_t>((n / 2) % 10)];
            const bool glide = n % 2 == 1;
            const bool unbeatable =
                s.bestOutcome.score >= twoTapsAtBest - 1e-3f && s.best.firstTap != 0 && !s.best.glide;
            // Its one tap dead before the second: played, it dies there too and scores no more
            // than that plan did.
            const bool deadFirst = s.oneTapDeath[static_cast<size_t>(n / 20 * 2 + n % 2)] < first + delay;
            // A burn on top of two taps only once no plan so far comes through unhurt.
            const bool burnNeeded = !glide || !Fine(s.bestOutcome);
            if (delay >= 0 && (canBurn || !glide) && !unbeatable && !deadFirst && burnNeeded)
                Consider({first, first + delay, glide});
            break;
        }
        }
    }
    return true;
}

Autopilot::Plan Autopilot::FinishSearch(Outcome* outcome, std::vector<State>* path, bool* deferred) {
    Search& s = search_;
    s.active = false;
    if (deferred) *deferred = s.deferred;
    if (path) {
        if (const std::vector<State>* played = PlayedPath(s.best, s.bestOutcome)) *path = *played;
        else Simulate(s.best, s.m, path);
    }
    if (outcome) *outcome = s.bestOutcome;
    return s.best;
}

Autopilot::Model Autopilot::Foreseen(const Model& now, int64_t at) const {
    Model m = now;
    const State& s = foreseen_[static_cast<size_t>(at - plannedAt_ - 1)];
    m.p = s.p;
    m.v = s.v;
    m.fuel = s.fuel;
    m.groundY = s.groundY;
    m.jumpActive = s.jumpActive;
    m.doubleJumpActive = s.doubleJumpActive;
    if (m.chaser) {
        m.chaserFront += m.chaserSpeed * m.dt * static_cast<float>(at - steps_);
        if (m.chaserFront >= m.p.x - m.radius) m.chaser = false;
    }
    return m;
}

void Autopilot::Keep(const Plan& chosen, const Outcome& outcome, bool deferred, bool patched) {
    const auto at = [&](int k) { return k >= 0 ? steps_ + k : int64_t{-1}; };
    kept_ = {static_cast<int>(at(chosen.firstTap)), static_cast<int>(at(chosen.secondTap)), chosen.glide};
    plannedAt_ = steps_;
    // A plan that ends in a death is no plan to keep: the next step looks again, unless the
    // death lies beyond every tap's reach, when a few steps pass before it looks again.
    keeping_ = !outcome.dead;
    // The steps a search ahead is spread over at the least.
    constexpr int kSpread = 10;
    constexpr int kDoomedLead = kFirstTaps.back() + kSpread + 30;
    doomed_ = outcome.dead && (deferred || patched || outcome.deathStep >= kDoomedLead);
    const int64_t seen = static_cast<int64_t>(foreseen_.size());
    // Steps to follow it before the next plan takes over.
    int64_t follow = 0;
    if (deferred) follow = std::min<int64_t>(outcome.troubleStep - searchLead + kSpread, seen - replanSteps);
    else if (keeping_) follow = seen - replanSteps;
    else if (doomed_) follow = kSpread;
    if (patched) follow = std::min<int64_t>(follow, kSpread);
    renewAt_ = steps_ + 1 + std::clamp<int64_t>(follow, 0, seen - 1);
}

void Autopilot::CarryOn(const Model& m, bool done) {
    Search& s = search_;
    // The search's best, its steps counted from the one it started in, as the plan to follow.
    const auto at = [&](int k) { return k >= 0 ? static_cast<int>(urgentAt_ + k) : -1; };
    kept_ = {at(s.best.firstTap), at(s.best.secondTap), s.best.glide};
    const Plan rest = Rest(steps_);
    bool deferred = false;
    if (done) FinishSearch(nullptr, nullptr, &deferred);
    const Outcome outcome = Simulate(rest, m, &foreseen_);
    Keep(rest, outcome, deferred, false);
    urgent_ = !done;
    if (done) return;
    // Next step the search goes on, from where this one leaves him.
    renewAt_ = steps_ + 1;
    s.tapped.push_back(kept_.firstTap == steps_ || kept_.secondTap == steps_);
    s.fell.push_back(m.v.y < 0.0f);
    s.burned.push_back(kept_.glide);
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
    if (x >= nextMark_) {
        engine::Log::Info("autopilot: x={:.0f} (y={:.1f}) after {} steps; {} plans played, {} steps on a kept plan",
                          nextMark_, hero->transform()->position().y, steps_, plansPlayed_, stepsFollowed_);
        nextMark_ += 500.0f;
    }
    stillSteps_ = std::abs(x - lastX_) < 0.01f ? stillSteps_ + 1 : 0;
    lastX_ = x;
    // Held in place (a lesson waits for a jump, or a wall the casts do not see): tap.
    if (stillSteps_ >= stuckSteps) {
        stillSteps_ = 0;
        keeping_ = doomed_ = urgent_ = false;
        search_.active = false;
        input->jump = true;
        input->special = false;
        return;
    }

    Model m;
    if (!Prepare(m)) return;
    // Fallen below every floor (only with --no-death): there is nothing left to plan.
    if (!solids_.empty() && m.p.y + m.top < lowestSolid_ - 10.0f) {
        input->jump = input->special = false;
        return;
    }
    const int64_t before = simulated_;
    // Is the hero where the kept plan foresaw him?
    bool onCourse = false;
    if ((keeping_ || doomed_ || urgent_) && m.control) {
        const int64_t i = steps_ - plannedAt_ - 1;
        if (i >= 0 && i < static_cast<int64_t>(foreseen_.size())) {
            const State& s = foreseen_[static_cast<size_t>(i)];
            onCourse = glm::all(glm::lessThanEqual(glm::abs(s.p - m.p), glm::vec2(replanTolerance))) &&
                       std::abs(s.v.x - m.v.x) <= 0.5f;
        }
    }
    Plan plan;
    if (onCourse && steps_ < renewAt_) {
        // Follow the kept plan, and search a share of the next one from where it will leave him.
        ++stepsFollowed_;
        plan = kept_;
        if (!search_.active || search_.at != renewAt_) BeginSearch(Foreseen(m, renewAt_), renewAt_, m.p.x);
        AdvanceSearch(searchBudget);
    } else if (urgent_ && onCourse && search_.active && search_.at == urgentAt_ &&
               static_cast<size_t>(steps_ - urgentAt_) == search_.tapped.size()) {
        // The search that could not wait goes on among the plans that did what he did since.
        constexpr int64_t kUrgentSteps = 8;
        search_.elapsed = static_cast<int>(steps_ - urgentAt_);
        const bool done = AdvanceSearch(steps_ - urgentAt_ < kUrgentSteps ? urgentBudget : -1);
        CarryOn(m, done);
        plan = kept_;
    } else {
        Outcome outcome;
        Plan chosen;
        bool settled = false, atHand = false;
        const auto measureDeadly = [&] {
            CollectDeadly(m.p.x - 2.0f, m.p.x + m.speed * m.dt * static_cast<float>(horizonSteps) + 4.0f,
                          {{m.p.x - m.radius, m.p.y + m.bottom}, {m.p.x + m.radius, m.p.y + m.top}});
        };
        bool carried = false;
        if (onCourse && search_.active && search_.at == steps_) {
            if (!AdvanceSearch(urgentBudget)) {
                // The search made ahead is not through: it goes on as one that could not wait.
                urgentAt_ = steps_;
                CarryOn(m, false);
                carried = true;
            } else {
                // The search made ahead, played once more from where he is: kept unless that
                // comes out worse than it foresaw.
                Outcome foreseen;
                chosen = FinishSearch(&foreseen, nullptr, &deferred_);
                measureDeadly();
                outcome = Simulate(chosen, m, &foreseen_);
                settled = outcome.score >= foreseen.score - 1.0f;
                atHand = true;
            }
        } else if ((keeping_ || doomed_) && m.control) {
            // Off the foresight: what is left of the kept plan, played from where he is.
            chosen = Rest(steps_);
            measureDeadly();
            outcome = Simulate(chosen, m, &foreseen_);
            deferred_ = false;
            atHand = true;
        }
        if (settled) ++plansPlayed_;
        // The plan at hand does for a few steps, while the next is searched for ahead, when it
        // goes wrong only far enough ahead.
        constexpr int kUrgent = 40;
        const bool patched = !settled && atHand && (outcome.troubleStep < 0 || outcome.troubleStep >= kUrgent);
        if (patched) deferred_ = false;
        if (!carried && !settled && !patched) {
            // Nothing at hand will do: search now, as much as one step allows.
            urgent_ = false;
            ++plansPlayed_;
            BeginSearch(m, steps_, m.p.x);
            urgentAt_ = steps_;
            if (AdvanceSearch(urgentBudget)) {
                chosen = FinishSearch(&outcome, &foreseen_, &deferred_);
                Keep(chosen, outcome, deferred_, false);
            } else {
                CarryOn(m, false);
            }
        } else if (!carried) {
            urgent_ = false;
            Keep(chosen, outcome, deferred_, patched);
        }
        plan = kept_;
    }
    mostInOneDecision_ = std::max(mostInOneDecision_, simulated_ - before);
    // A tap with both jumps used would wait for the landing; only tap when it acts.
    const bool tapActs = !hero->jumpActive || !hero->doubleJumpActive || hero->grounded;
    input->jump = (plan.firstTap == steps_ || plan.secondTap == steps_) && tapActs;
    input->special = plan.glide && m.v.y < 0.0f;
}

}  // namespace game
