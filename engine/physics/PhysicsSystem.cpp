#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StaticShape.h"
#include "engine/scene/SceneManager.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {

std::vector<PhysicsSystem*>& Live() {
    static std::vector<PhysicsSystem*> systems;
    return systems;
}

uint64_t Key(Handle h) { return (static_cast<uint64_t>(h.slot) << 32) | h.gen; }

void AddUnique(std::vector<Handle>& list, Handle h) {
    if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

template <class T>
T* As(Handle h) {
    return dynamic_cast<T*>(Object::Resolve(h));
}

// The enabled colliders a body is made of: its own object's and those of active descendants
// that have no enabled rigidbody of their own.
void Gather(GameObject& g, bool root, std::vector<Collider*>& out) {
    if (!g.activeInHierarchy()) return;
    if (!root)
        for (Rigidbody* rb : g.GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return;
    for (Collider* c : g.GetComponents<Collider>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    for (const auto& child : g.transform().childrenStorage()) Gather(*child, false, out);
}

// Swap-and-pop removal from a list of owned items that know their index.
template <class T>
void EraseAt(std::vector<std::unique_ptr<T>>& list, size_t i) {
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

}  // namespace

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {
    world_->SetGravity(kDefaultGravity);
    Live().push_back(this);
}

PhysicsSystem::~PhysicsSystem() {
    std::erase(Live(), this);
    Engine::Get().RemoveSystem(this);
    bodies_.clear();
    statics_.clear();
}

PhysicsSystem* PhysicsSystem::Instance() { return Live().empty() ? nullptr : Live().back(); }

void PhysicsSystem::ColliderChanged(Collider& c) { dirty_.push_back({c.handle(), false}); }

void PhysicsSystem::ColliderDisabled(Collider& c) {
    dirty_.push_back({c.handle(), false});
    triggers_.Forget(c.handle());
}

void PhysicsSystem::BodyChanged(Rigidbody& rb) { dirty_.push_back({rb.handle(), true}); }

glm::vec3 PhysicsSystem::gravity() const { return world_->gravity(); }
void PhysicsSystem::SetGravity(const glm::vec3& value) { world_->SetGravity(value); }

void PhysicsSystem::SceneLoaded() { Sync(); }

void PhysicsSystem::Sync() {
    Flush();
    // Nothing moved or went since the last scan: the world is as it was (casts in a row).
    if (Transform::changeCount == syncedAtChange_) return;
    SyncTransforms();
    if (!dirty_.empty()) Flush();
    syncedAtChange_ = Transform::changeCount;
}

int PhysicsSystem::objectCount() {
    Sync();
    return world_->world().getNumCollisionObjects();
}

bool PhysicsSystem::Raycast(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask, RaycastHit* hit) {
    if (queryBatch_ == 0 || !batchSynced_) {
        Sync();
        batchSynced_ = queryBatch_ > 0;
    }
    return world_->Raycast(from, to, layerMask, hit);
}

void PhysicsSystem::BeginQueryBatch() {
    if (queryBatch_++ == 0) batchSynced_ = false;
}

void PhysicsSystem::EndQueryBatch() {
    if (queryBatch_ > 0 && --queryBatch_ == 0) batchSynced_ = false;
}

void PhysicsSystem::FixedStep() {
    Sync();
    for (auto& b : bodies_)
        if (Rigidbody* rb = b->rigidbody().Get()) b->ApplyInputs(*rb);
    world_->Step(Time::fixedDeltaTime);
    for (auto& b : bodies_)
        if (Rigidbody* rb = b->rigidbody().Get()) b->WriteBack(*rb);
    triggers_.Collect(world_->dispatcher());
    triggers_.Dispatch();
}

void PhysicsSystem::ScanScene() {
    SceneManager::Instance().VisitAll([this](GameObject& g) {
        for (const auto& c : g.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (dynamic_cast<Collider*>(c.get())) dirty_.push_back({c->handle(), false});
            else if (dynamic_cast<Rigidbody*>(c.get())) dirty_.push_back({c->handle(), true});
        }
    });
}

void PhysicsSystem::Flush() {
    if (scanScene_) {
        scanScene_ = false;
        ScanScene();
    }
    while (!dirty_.empty()) {
        std::vector<Dirty> batch;
        batch.swap(dirty_);
        std::vector<Handle> rebuild;
        for (const Dirty& d : batch) {
            if (d.body) AddUnique(rebuild, d.handle);
            else Rehome(d.handle, rebuild);
        }
        for (Handle h : rebuild) RebuildBody(h);
    }
}

void PhysicsSystem::Rehome(Handle h, std::vector<Handle>& rebuild) {
    Collider* c = As<Collider>(h);
    const bool live = c && c->isActiveAndEnabled();
    Rigidbody* owner = live ? c->attachedRigidbody() : nullptr;
    if (auto it = ownerOf_.find(Key(h)); it != ownerOf_.end() && !(owner && it->second == owner->handle()))
        AddUnique(rebuild, it->second);
    if (owner) {
        RemoveStatic(h);
        AddUnique(rebuild, owner->handle());
    } else if (!live) {
        RemoveStatic(h);
    } else if (auto it = staticOf_.find(Key(h)); it != staticOf_.end()) {
        it->second->Rebuild(*c);
    } else {
        AddStatic(*c);
    }
}

void PhysicsSystem::RebuildBody(Handle h) {
    std::vector<Ref<Collider>> old;
    size_t slot = bodies_.size();
    if (auto it = bodyOf_.find(Key(h)); it != bodyOf_.end()) {
        old = it->second->colliders();
        slot = it->second->index;
        bodies_[slot].reset();
        bodyOf_.erase(it);
    }
    for (const auto& c : old)
        if (auto it = ownerOf_.find(Key(c.handle())); it != ownerOf_.end() && it->second == h) ownerOf_.erase(it);

    Rigidbody* rb = As<Rigidbody>(h);
    if (rb && rb->isActiveAndEnabled()) {
        std::vector<Collider*> parts;
        Gather(*rb->gameObject(), true, parts);
        for (Collider* c : parts) {
            RemoveStatic(c->handle());
            ownerOf_[Key(c->handle())] = h;
        }
        auto body = std::make_unique<MovingBody>(*rb, parts, world_->world(), Time::fixedDeltaTime);
        body->index = slot;
        bodyOf_[Key(h)] = body.get();
        if (slot == bodies_.size()) bodies_.push_back(std::move(body));
        else bodies_[slot] = std::move(body);
    } else if (slot < bodies_.size()) {
        EraseAt(bodies_, slot);
    }
    // Colliders that left the body become static or join another one.
    for (const auto& c : old)
        if (!ownerOf_.contains(Key(c.handle()))) dirty_.push_back({c.handle(), false});
}

void PhysicsSystem::AddStatic(Collider& c) {
    auto s = std::make_unique<StaticShape>(c, world_->world());
    s->index = statics_.size();
    staticOf_[Key(c.handle())] = s.get();
    staticsAt_.emplace(s->transform(), s.get());
    statics_.push_back(std::move(s));
    ++staticsChanges_;
}

void PhysicsSystem::RemoveStatic(Handle h) {
    auto it = staticOf_.find(Key(h));
    if (it == staticOf_.end()) return;
    StaticShape* s = it->second;
    const size_t i = s->index;
    staticOf_.erase(it);
    auto [from, to] = staticsAt_.equal_range(s->transform());
    for (auto at = from; at != to; ++at)
        if (at->second == s) {
            staticsAt_.erase(at);
            break;
        }
    EraseAt(statics_, i);
    ++staticsChanges_;
}

void PhysicsSystem::SyncTransforms() {
    // Switching off always reports (OnDisable), so only a vanished collider is checked here.
    const uint64_t bodiesAt = Transform::parentChanges + Rigidbody::switchCount;
    using Changes = Transform::WatchedChanges;
    const Changes changes = Transform::TakeWatchedChanges(this, changed_);
    // Colliders that went reported it and are gone from the world; one that vanished without a
    // word is dropped by the full pass.
    const auto vanished = [this] {
        return std::any_of(statics_.begin(), statics_.end(), [](const auto& s) { return !s->collider().Get(); });
    };
    if (changes == Changes::kComplete || (changes == Changes::kGone && !vanished())) {
        // Only the statics under what moved, in the order a full pass would meet them.
        MovedStatics(changed_, moved_);
        while (!moved_.empty()) {
            size_t i = moved_.back();
            moved_.pop_back();
            const size_t before = statics_.size();
            SyncStatic(i, bodiesAt);
            // A vanished one was replaced by the last: that one is met here now, not at the end.
            if (statics_.size() < before && i < statics_.size()) {
                if (!moved_.empty() && moved_.front() == statics_.size()) moved_.erase(moved_.begin());
                moved_.push_back(i);
            }
        }
    } else {
        for (size_t i = 0; i < statics_.size();) SyncStatic(i, bodiesAt);
    }
    for (auto& b : bodies_) {
        Rigidbody* rb = b->rigidbody().Get();
        if (!rb || !rb->isActiveAndEnabled() || !b->SyncFromTransform(*rb))
            dirty_.push_back({b->rigidbody().handle(), true});
    }
}

void PhysicsSystem::MovedStatics(const std::vector<Transform*>& changed, std::vector<size_t>& out) const {
    out.clear();
    for (const Transform* t : changed) {
        const std::vector<size_t>& under = StaticsUnder(t);
        out.insert(out.end(), under.begin(), under.end());
    }
    // Highest first: taken from the back.
    std::sort(out.begin(), out.end(), std::greater<>());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

const std::vector<size_t>& PhysicsSystem::StaticsUnder(const Transform* t) const {
    // A new parent anywhere, or a static that came or went (indices move): walked afresh.
    if (underAtParents_ != Transform::parentChanges || underAtStatics_ != staticsChanges_) {
        under_.clear();
        underAtParents_ = Transform::parentChanges;
        underAtStatics_ = staticsChanges_;
    }
    auto [kept, fresh] = under_.try_emplace(t);
    std::vector<size_t>& out = kept->second;
    if (!fresh) return out;
    std::vector<const Transform*>& open = open_;
    open.assign(1, t);
    while (!open.empty()) {
        const Transform* at = open.back();
        open.pop_back();
        if (at->watches() > 0) {
            auto [from, to] = staticsAt_.equal_range(at);
            for (auto s = from; s != to; ++s) out.push_back(s->second->index);
        }
        for (const auto& child : at->childrenStorage())
            if (child->transform().watchedBelow() > 0) open.push_back(&child->transform());
    }
    return out;
}

// One static of the pass: dropped when its collider vanished (the last takes slot i), else
// re-placed if its transform changed, then i moves on.
void PhysicsSystem::SyncStatic(size_t& i, uint64_t bodiesAt) {
    StaticShape& s = *statics_[i];
    Collider* c = s.collider().Get();
    if (!c) {
        RemoveStatic(s.collider().handle());
        return;
    }
    const uint64_t version = s.version();
    if (s.Unchanged(version)) {
        ++i;
        return;
    }
    // A moved collider may have been put under a rigidbody: looked for once parents or
    // rigidbodies changed since it was last found under none.
    if (s.Sync(*c, version) && s.bodilessAt != bodiesAt) {
        if (c->attachedRigidbody()) dirty_.push_back({c->handle(), false});
        else s.bodilessAt = bodiesAt;
    }
    ++i;
}

}  // namespace engine
