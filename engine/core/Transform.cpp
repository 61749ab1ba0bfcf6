/*
 * Keeps an object's place in a tree: local values are stored, world values are worked out on
 * demand and kept. A write touches one transform, raising counters and, if something at or below
 * it is watched, queueing it for TakeWatchedChanges(). Descendants are not visited; on a read,
 * Revalidate() compares stamps up the parent chain and drops the parts that no longer hold.
 * Parents own their children, so moving an object means releasing it from one owner and handing it
 * to the next.
 */
#include "engine/core/Transform.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/FloatBits.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstring>
#include <typeinfo>

namespace engine {

void Transform::Reflect(TypeBuilder<Transform>& t) {
    t.Field("position", &Transform::localPosition_);
    t.Field("rotation", &Transform::localRotation_);
    t.Field("scale", &Transform::localScale_);
}

Transform::~Transform() {
    ++changeCount;
    // The entry is blanked, not erased: other transforms remember their index in this list, and
    // erasing would shift them.
    if (watchedSlot_ != ~size_t{0}) watchedChanges_[watchedSlot_] = nullptr;
    if (watchedBelow_ > 0) watchedLost_ = true;
    // Descendants went first and took their own watches.
    if (watches_ > 0 && parent_) parent_->AddWatchedBelow(-watches_);
}

// Moves the subtree's watch count from the old ancestors to the new. With 3 watches in the
// subtree, each old ancestor loses 3 and each new one gains 3; the subtraction has to come before
// parent_ is overwritten.
void Transform::SetParentPointer(Transform* p) {
    if (parent_ && watchedBelow_) parent_->AddWatchedBelow(-watchedBelow_);
    parent_ = p;
    if (parent_ && watchedBelow_) parent_->AddWatchedBelow(watchedBelow_);
    ++parentChanges;
}

void Transform::Watch(int delta) {
    watches_ += delta;
    AddWatchedBelow(delta);
}

// Starts at this transform, so watchedBelow_ counts its own watches too.
void Transform::AddWatchedBelow(int delta) {
    for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

// Queues a transform once between takes, and just when it or a descendant is watched. The
// descendants it carries along are not listed, so a reader must treat everything below an entry as
// moved.
void Transform::NoteWatchedChange() {
    if (watchedBelow_ == 0 || watchedSlot_ != ~size_t{0}) return;
    watchedSlot_ = watchedChanges_.size();
    watchedChanges_.push_back(this);
}

// Readers share one list, and taking empties it. If A takes, then B, then A again, A gets kUnknown
// because B's take cleared changes A has not seen. kGone means a transform with watches at or
// below it was destroyed since the last take.
Transform::WatchedChanges Transform::TakeWatchedChanges(const void* reader, std::vector<Transform*>& out) {
    const WatchedChanges result = reader != watchedReader_ ? WatchedChanges::kUnknown
                                  : watchedLost_           ? WatchedChanges::kGone
                                                           : WatchedChanges::kComplete;
    watchedReader_ = reader;
    watchedLost_ = false;
    out.clear();
    for (Transform* t : watchedChanges_) {
        if (!t) continue;
        // Frees the transform to be queued again by its next change.
        t->watchedSlot_ = ~size_t{0};
        out.push_back(t);
    }
    watchedChanges_.clear();
    return result;
}

// Just the exact type Transform is kept, not types derived from it. The answer is stored on the
// first call, so that call must not come from a base constructor, where typeid does not yet see
// the derived type.
bool Transform::Cacheable() const {
    if (cacheable_ < 0) cacheable_ = typeid(*this) == typeid(Transform) ? 1 : 0;
    return cacheable_ == 1;
}

uint64_t Transform::CheckWorld() const {
    // A new stamp each time, so a caller comparing stamps sees a change on every look.
    if (!Cacheable()) return ++lastStamp_;
    return WorldStamp();
}

// Brings the stamps up to date and clears the `have` bits of stale parts; the values themselves
// are worked out later, when asked for. When a parent merely moves, its stamp changes but its
// rotation and scale stamps don't, so a child keeps its world rotation and scale and loses
// position, matrix and inverse.
uint64_t Transform::Revalidate() const {
    WorldCache& w = world_;
    if (KeptPoseHolds()) {
        w.seenChanges = changeCount;
        return w.stamp;
    }
    // Must come first: it refreshes the parent's cache, whose rotation and scale stamps are read
    // below.
    const uint64_t parentStamp = parent_ ? parent_->WorldStamp() : 0;
    // Stamp 0 means this cache has not been filled yet.
    const bool sameChain = w.stamp && w.parent == parent_;
    // The loader and every setter mark their writes: the same version, the same local values.
    const bool sameLocal = sameChain && w.version == version_;
    if (!sameLocal || w.parentStamp != parentStamp) {
        uint64_t parentRotation = 0, parentScale = 0;
        if (parent_ && parent_->cacheable_ == 1) {
            parentRotation = parent_->world_.rotationStamp;
            parentScale = parent_->world_.scaleStamp;
        } else if (parent_) {
            parentRotation = parentScale = parentStamp;  // fresh on every look
        }
        // Only moved: the kept rotation or scale still holds.
        uint8_t kept = 0;
        if (sameChain && w.parentRotationStamp == parentRotation &&
            (sameLocal || SameBits(w.localRotation, localRotation_)))
            kept |= w.have & WorldCache::kRotation;
        else
            w.rotationStamp = ++lastStamp_;
        if (sameChain && w.parentScaleStamp == parentScale &&
            (sameLocal || SameBits(w.localScale, localScale_)))
            kept |= w.have & WorldCache::kScale;
        else
            w.scaleStamp = ++lastStamp_;
        w.stamp = ++lastStamp_;
        w.version = version_;
        w.parent = parent_;
        w.parentStamp = parentStamp;
        w.parentRotationStamp = parentRotation;
        w.parentScaleStamp = parentScale;
        if (!sameLocal) {
            w.localRotation = localRotation_;
            w.localScale = localScale_;
        }
        w.have = kept;
    }
    // True when every ancestor can be kept. KeptPoseHolds() needs that, as an ancestor that can't
    // be kept gives it no reliable change marks.
    w.wholeChain = !parent_ || parent_->world_.wholeChain;
    if (parent_ && !parent_->Cacheable()) w.wholeChain = false;
    w.seenChanges = changeCount;
    w.seenParents = parentChanges;
    return w.stamp;
}

bool Transform::KeptPoseHolds() const {
    // Every write of a kept transform's local values marks it changed, so a chain of kept
    // poses none of which changed since the last look, under the same parents, still holds.
    const WorldCache& w = world_;
    // parentChanges is global, so a new parent anywhere sends every transform through the full
    // check once.
    if (cacheable_ != 1 || !w.stamp || !w.wholeChain || w.seenParents != parentChanges) return false;
    const Transform* t = this;
    while (t && t->changedAt_ <= w.seenChanges) t = t->parent_;
    // Null means the walk passed the root without meeting a later change. If this pose was last
    // checked at count 40 and the count is now 57, it holds when the whole chain has changedAt_ of
    // 40 or less.
    return !t;
}

const glm::vec3& Transform::localPosition() const {
    Refresh();
    return localPosition_;
}

// Code that writes a local value without MarkChanged() leaves kept world poses stale here and
// below.
void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // A length squared of exactly 1 has a length of 1 to divide by: the quaternion as it is.
    localRotation_ = glm::dot(q, q) == 1.0f ? q : glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
}
glm::vec3 Transform::localEulerAngles() const { return ToEulerDegrees(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerDegrees(d)); }

namespace {

// Every entry finite and no -0 in the first three columns: times a translation (whose other
// entries are exact zeros and ones), those columns come out as they are.
bool Plain(const glm::mat4& m) {
    uint32_t bits[16];
    std::memcpy(bits, &m, sizeof bits);
    bool plain = true;
    // An exponent of all ones is infinity or NaN, and either times 0 gives NaN in the full
    // product, so all 16 entries are tested.
    for (int i = 0; i < 16; ++i) plain &= (bits[i] & 0x7f800000u) != 0x7f800000u;
    // Adding +0 to -0 gives +0, so a copied -0 could differ from the full product.
    for (int i = 0; i < 12; ++i) plain &= bits[i] != 0x80000000u;
    return plain;
}

}  // namespace

bool Transform::TranslationOnly() const {
    static constexpr glm::vec3 kUnit{1.0f};
    const glm::vec3 zero = localPosition_ - localPosition_;  // NaN unless finite
    return IsIdentityBits(localRotation_) && SameBits(localScale_, kUnit) && zero.x == 0.0f && zero.y == 0.0f &&
           zero.z == 0.0f;
}

glm::mat4 Transform::LocalMatrix() const {
    // With the rotation and scale exactly the identity, both products leave the translation as
    // it is, whose sums turn a zero of either sign into +0.
    if (TranslationOnly()) {
        glm::mat4 m(1.0f);
        m[3] = glm::vec4(localPosition_ + 0.0f, 1.0f);
        return m;
    }
    // Points are scaled first, then rotated, then moved.
    return glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
           glm::scale(glm::mat4(1.0f), localScale_);
}

glm::mat4 Transform::WorldMatrix() const {
    if (!parent_) return LocalMatrix();
    // parent * translate(p): the product's other columns are the parent's own; its last
    // column summed in the product's order.
    if (TranslationOnly()) {
        // KeptMatrix() has to run before KeptPlain(), which reads the matrix it fills.
        if (const glm::mat4* m = parent_->KeptMatrix(); m && parent_->KeptPlain()) {
            const glm::vec3 t = localPosition_ + 0.0f;
            glm::mat4 out = *m;
            // With a parent at x = 10 scaled by 2 and a child at local x = 3, this gives 2 * 3 +
            // 10 = 16.
            out[3] = (*m)[0] * t.x + (*m)[1] * t.y + (*m)[2] * t.z + (*m)[3];
            return out;
        }
    }
    return parent_->localToWorldMatrix() * LocalMatrix();
}

// Points into the cache, so the matrix behind it is overwritten once a change is followed by
// another read; copy it to keep it. Null when this transform can't be kept.
const glm::mat4* Transform::KeptMatrix() const {
    if (!Cacheable()) return nullptr;
    // Clears stale bits, so it must run before `have` is read.
    WorldStamp();
    if (!(world_.have & WorldCache::kMatrix)) {
        world_.matrix = WorldMatrix();
        world_.have |= WorldCache::kMatrix;
    }
    return &world_.matrix;
}

// Two bits are used, one for "tested" and one for the answer, so that a negative result is
// remembered too. Revalidate() drops both along with the matrix.
bool Transform::KeptPlain() const {
    if (!(world_.have & WorldCache::kPlainKnown))
        world_.have |= WorldCache::kPlainKnown | (Plain(world_.matrix) ? WorldCache::kPlain : 0);
    return world_.have & WorldCache::kPlain;
}

// One part of the world pose: from the cache when it holds it, else worked out by `compute`.
template <class T, class F>
T Transform::Kept(uint8_t part, T WorldCache::*slot, F&& compute) const {
    if (!Cacheable()) return compute();
    WorldStamp();
    return KeptPart(part, slot, compute);
}

// Does not check for changes: the caller must have called WorldStamp() first, as Kept() and
// worldPose() do.
template <class T, class F>
T Transform::KeptPart(uint8_t part, T WorldCache::*slot, F&& compute) const {
    if (!(world_.have & part)) {
        world_.*slot = compute();
        world_.have |= part;
    }
    return world_.*slot;
}

glm::mat4 Transform::localToWorldMatrix() const {
    Refresh();
    if (const glm::mat4* m = KeptMatrix()) return *m;
    return WorldMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return Kept(WorldCache::kInverse, &WorldCache::inverse, [this] { return glm::inverse(localToWorldMatrix()); });
}

// The world parts of a transform with a parent, computed the same way kept or not.
glm::vec3 Transform::WorldPosition() const {
    if (const glm::mat4* m = parent_->KeptMatrix()) return glm::vec3(*m * glm::vec4(localPosition_, 1.0f));
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}
// The parent's turn is applied after the local one, so the order of the factors matters.
glm::quat Transform::WorldRotation() const { return parent_->rotation() * localRotation_; }
// Multiplied axis by axis, so under a rotated child and an uneven parent scale it can't express
// the skew that the matrix holds.
glm::vec3 Transform::WorldScale() const { return parent_->lossyScale() * localScale_; }

glm::vec3 Transform::position() const {
    Refresh();
    if (!parent_) return localPosition_;
    return Kept(WorldCache::kPosition, &WorldCache::position, [this] { return WorldPosition(); });
}

Transform::Pose Transform::worldPose() const {
    Refresh();
    if (!parent_) return {localPosition_, localRotation_, localScale_};
    if (!Cacheable()) return {WorldPosition(), WorldRotation(), WorldScale()};
    // One check serves all three parts, where separate calls would each make their own.
    WorldStamp();
    return {KeptPart(WorldCache::kPosition, &WorldCache::position, [this] { return WorldPosition(); }),
            KeptPart(WorldCache::kRotation, &WorldCache::rotation, [this] { return WorldRotation(); }),
            KeptPart(WorldCache::kScale, &WorldCache::scale, [this] { return WorldScale(); })};
}

void Transform::SetPosition(const glm::vec3& p) {
    // Goes back through the parent: world x = 16 under a parent at x = 10 scaled by 2 is stored as
    // local x = 3.
    if (!parent_) SetLocalPosition(p);
    else SetLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)));
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return Kept(WorldCache::kRotation, &WorldCache::rotation, [this] { return WorldRotation(); });
}

void Transform::SetRotation(const glm::quat& q) {
    // Solves parent * local = q for local.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return ToEulerDegrees(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerDegrees(d)); }

glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Kept(WorldCache::kScale, &WorldCache::scale, [this] { return WorldScale(); });
}

// Multiplying on the right turns about the object's own axes, not the parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform();
}

// Walks down one name per level: "Body/Arm" looks for a direct child "Body", then for "Arm" under
// it. The first match is followed without backtracking, and a missing part gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& c : cur->children_) {
            // Skipping objects on their way out lets a replacement of the same name be found.
            if (c->name == part && !c->isBeingDestroyed()) {
                next = &c->transform();
                break;
            }
        }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == gameObject()) return static_cast<int>(i);
    } else {
        auto roots = SceneManager::Instance().roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        auto self = SceneManager::Instance().ReleaseRoot(gameObject());
        if (self) SceneManager::Instance().AdoptRoot(std::move(self), index);
        return;
    }
    // Saved because ReleaseChild() clears parent_.
    Transform* p = parent_;
    auto self = p->ReleaseChild(gameObject());
    // The index counts the siblings without this one: moving A to 2 in A, B, C, D gives B, C, A,
    // D.
    if (self) p->AdoptChild(std::move(self), index);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Also true for the transform itself, which SetParent() relies on to refuse an object as its own
// parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    // Only the child and its subtree moved: the parent's other children keep their versions.
    Transform& t = child->transform();
    t.SetParentPointer(this);
    GameObject::NoteTreeChange(*gameObject());
    // A negative or too large index appends.
    if (index < 0 || index > childCount()) children_.push_back(std::move(child));
    else children_.insert(children_.begin() + index, std::move(child));
    t.MarkChanged();
}

std::unique_ptr<GameObject> Transform::ReleaseChild(GameObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // Moved out first, since erasing the entry while it still owned the object would
            // destroy it.
            auto out = std::move(*it);
            children_.erase(it);
            out->transform().SetParentPointer(nullptr);
            GameObject::NoteTreeChange(*gameObject());
            return out;
        }
    }
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Refuses a parent from inside this subtree, which would close a loop and make the walks up
    // the parents endless.
    if (newParent == parent_ || (newParent && newParent->IsChildOf(this))) return;
    GameObject* obj = gameObject();
    // Active state and world pose depend on the old ancestors, so they are read before the move.
    const bool wasActive = obj->activeInHierarchy();
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    // What the old ancestors added to this subtree's versions: kept, so they only grow.
    const uint64_t ancestors = parent_ ? parent_->version() : 0;

    std::unique_ptr<GameObject> self =
        parent_ ? parent_->ReleaseChild(obj) : SceneManager::Instance().ReleaseRoot(obj);
    if (!self) return;
    if (newParent) newParent->AdoptChild(std::move(self));
    else SceneManager::Instance().AdoptRoot(std::move(self));
    version_ += ancestors;

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // The sign is put back after dividing by the size: world scale 6 under -2 gives 6 / 2 * -1
        // = -3. A parent axis of 0 gives 0, not infinity.
        SetLocalScale(ws / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps));
    }
    MarkChanged();
    const bool nowActive = obj->activeInHierarchy();
    if (wasActive != nowActive) {
        // Re-run the activation walk from this object with the new state.
        obj->PropagateActive(nowActive);
    }
}

// version_ tells Revalidate() that local values may differ; changedAt_ places the change in the
// global order that KeptPoseHolds() compares. Descendants find out on their next read, so a write
// costs the same however large the subtree.
void Transform::MarkChanged() {
    ++version_;
    changedAt_ = ++changeCount;
    NoteWatchedChange();
}

}  // namespace engine
