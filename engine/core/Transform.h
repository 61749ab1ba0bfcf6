#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
template <class T> class TypeBuilder;

// Position, rotation and scale relative to the parent; owns the child objects.
class Transform : public Component {
public:
    static void Reflect(TypeBuilder<Transform>& t);

    Transform() = default;
    ~Transform() override;

    const glm::vec3& localPosition() const;
    // Virtual: a RectTransform turns it into its anchored position (SetPosition goes through here).
    virtual void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    void Translate(const glm::vec3& delta) { SetPosition(position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees);

    // position(), rotation() and lossyScale() at once, the chain checked once.
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    Pose worldPose() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    Transform* parent() const { return parent_; }
    // Moves the object under `newParent` (nullptr: a root of the active scene).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path "A/B/C" of children.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    // Engine internals: ownership of children.
    std::vector<std::unique_ptr<GameObject>>& childrenStorage() { return children_; }
    const std::vector<std::unique_ptr<GameObject>>& childrenStorage() const { return children_; }
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
    void SetParentPointer(Transform* p);
    // The scene loader wrote the local values straight into the fields.
    void NoteFieldsWritten() { MarkChanged(); }

    // Bumped on every change of this transform or an ancestor.
    // Bumped whenever any transform changes or goes: lets a system skip its scan when nothing moved.
    static inline uint64_t changeCount = 0;
    // Bumped whenever any transform gets a new parent.
    static inline uint64_t parentChanges = 0;

    uint64_t version() const {
        uint64_t v = version_;
        for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
        return v;
    }

    // Engine internals: a watched transform (a static collider's) reports its changes and those
    // of its ancestors. Watch(1) / Watch(-1) from the watcher; a transform that goes takes its
    // watches with it.
    void Watch(int delta);
    int watches() const { return watches_; }
    // Watches on this transform and its descendants.
    int watchedBelow() const { return watchedBelow_; }
    // Moves into `out` every transform with a watched subtree that changed since the last call
    // (gone ones left out). kGone: a watched transform went, so the reader must look for watchers
    // it lost; kUnknown: another reader took the last list, so the reader must check everything
    // it watches.
    enum class WatchedChanges { kComplete, kGone, kUnknown };
    static WatchedChanges TakeWatchedChanges(const void* reader, std::vector<Transform*>& out);

protected:
    // Subclasses that derive the local position (RectTransform) refresh it here.
    virtual void RefreshLocal() const {}
    void MarkChanged();

    mutable glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

private:
    // The world pose, kept while this transform's version (bumped by every write of its local
    // values), its parent and the parent's own cache stay as they were. Each part is computed on
    // first use exactly as without a cache.
    struct WorldCache {
        enum Part : uint8_t {
            kMatrix = 1,
            kInverse = 2,
            kPosition = 4,
            kRotation = 8,
            kScale = 16,
            kPlainKnown = 32,  // whether the matrix is finite with no -0 in its first three columns
            kPlain = 64,
        };
        uint64_t stamp = 0;  // 0: nothing kept; else unique to one state of the inputs
        // Unique to one state of the rotations / scales up the chain: a move keeps those parts.
        uint64_t rotationStamp = 0;
        uint64_t scaleStamp = 0;
        uint64_t version = 0;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t parentRotationStamp = 0;
        uint64_t parentScaleStamp = 0;
        uint64_t seenChanges = 0;
        uint64_t seenParents = 0;
        // The local rotation and scale it was worked out from: a move keeps their world parts.
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        uint8_t have = 0;
        bool wholeChain = false;  // every ancestor is cached too
        glm::mat4 matrix{1.0f};
        glm::mat4 inverse{1.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    // A RectTransform derives its local position from the layout: never cached.
    bool Cacheable() const;
    // Validates the cache; the stamp of the state it holds (a fresh one when not cacheable).
    uint64_t WorldStamp() const {
        if (cacheable_ != 1) return CheckWorld();
        // Nothing anywhere changed or moved since the last look.
        const WorldCache& w = world_;
        if (w.stamp && w.wholeChain && w.seenChanges == changeCount && w.seenParents == parentChanges) return w.stamp;
        return Revalidate();
    }
    // WorldStamp for a transform not yet known to be cacheable.
    uint64_t CheckWorld() const;
    // WorldStamp's slow path: compares with the parent's stamp and the version.
    uint64_t Revalidate() const;
    // The kept pose is still that of the chain as it is, known without asking the ancestors.
    bool KeptPoseHolds() const;
    // Only a subclass's RefreshLocal does anything.
    void Refresh() const {
        if (cacheable_ != 1) RefreshLocal();
    }
    glm::mat4 LocalMatrix() const;
    // The rotation and scale are exactly the identity and the position is finite.
    bool TranslationOnly() const;
    // The world matrix worked out from the parent's.
    glm::mat4 WorldMatrix() const;
    // The kept world matrix, worked out if need be; nullptr when not cacheable.
    const glm::mat4* KeptMatrix() const;
    // For a kept matrix: see WorldCache::kPlainKnown.
    bool KeptPlain() const;
    template <class T, class F>
    T Kept(uint8_t part, T WorldCache::*slot, F&& compute) const;
    // Kept's lookup once the stamp is checked.
    template <class T, class F>
    T KeptPart(uint8_t part, T WorldCache::*slot, F&& compute) const;
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;
    glm::vec3 WorldScale() const;
    void AddWatchedBelow(int delta);
    void NoteWatchedChange();

    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    uint64_t version_ = 0;
    // changeCount just after this transform's latest change.
    uint64_t changedAt_ = 0;
    mutable WorldCache world_;
    mutable int8_t cacheable_ = -1;
    int watches_ = 0;
    int watchedBelow_ = 0;
    size_t watchedSlot_ = ~size_t{0};

    static inline uint64_t lastStamp_ = 0;
    static inline std::vector<Transform*> watchedChanges_;
    static inline const void* watchedReader_ = nullptr;
    static inline bool watchedLost_ = false;
};

}  // namespace engine
