/*
 * Keeps scene objects' components and active state, and calls Awake, OnEnable and OnDisable as
 * that state changes. Attach handles a component added to a live object, while PropagateActive
 * walks a subtree when an object is switched on or off. Those callbacks can destroy, move or
 * switch the very objects being walked, so the code rechecks references and active state after
 * them. Changes to the tree are stamped through NoteTreeChange, which also tells the walk when its
 * remembered active state is out of date.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
// While > 0 the loader is building objects: components get no lifecycle calls yet.
int& BuildDepth() {
    static int depth = 0;
    return depth;
}
// Not owned: the list must stay alive until HoldAttachments is called again with null or another
// list.
std::vector<Component*>* heldAttachments = nullptr;
}  // namespace

void GameObject::HoldAttachments(std::vector<Component*>* list) { heldAttachments = list; }

// The transform is put in directly, not through Attach, so it is first in the list and gets no
// callback or engine registration here. The static_cast relies on the type registered as
// "RectTransform" deriving from Transform.
GameObject::GameObject(std::string n, bool rect, size_t components) : name(std::move(n)) {
    components_.reserve(components);
    std::unique_ptr<Component> t;
    if (rect) {
        if (const TypeInfo* info = TypeRegistry::Instance().Find("RectTransform"); info && info->create)
            t = info->create();
    }
    if (!t) t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = static_cast<Transform*>(t.get());
    t->transform_ = transform_;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then the components; nothing is called back.
    transform_->childrenStorage().clear();
    // The transform is itself in this list, so transform_ dangles from here on; that is why the
    // children had to go first.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g;) {
        if (!g->activeSelf_) return false;
        Transform* p = g->transform_->parent();
        g = p ? p->gameObject() : nullptr;
    }
    return true;
}

bool GameObject::inScene() const {
    const GameObject* g = this;
    while (Transform* p = g->transform_->parent()) g = p->gameObject();
    return g->rooted_;
}

// One new stamp goes to `g` and each ancestor, while siblings keep theirs. If the last stamp was
// 7, the object, its parent and the root all get 8. The global counter moves only when the topmost
// object is a loaded root.
void GameObject::NoteTreeChange(GameObject& g) {
    const uint64_t stamp = ++lastStamp_;
    GameObject* top = &g;
    for (;;) {
        top->subtreeStamp_ = stamp;
        Transform* p = top->transform_->parent();
        if (!p) break;
        top = p->gameObject();
    }
    if (top->rooted_) ++treeChanges_;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    NoteTreeChange(*this);
    Transform* p = transform_->parent();
    // Under an inactive parent the flag changes but nothing becomes active or inactive in effect,
    // so no callbacks run.
    const bool parentActive = !p || p->gameObject()->activeInHierarchy();
    activeSelf_ = value;
    if (parentActive && !destroying_) PropagateActive(value);
}

void GameObject::PropagateActive(bool becameActive, bool root) { PropagateActive(becameActive, root, nullptr); }

void GameObject::PropagateActive(bool becameActive, bool root, const ActiveMemo* parent) {
    // Descendants switched off on their own are not affected by a parent's change.
    if (!root && !activeSelf_) return;
    // The parent's answer saves a climb to the root, but only if no stamp was issued since it was
    // taken. activeNow repeats the check, as a callback may have changed the tree.
    ActiveMemo memo{lastStamp_, parent && parent->stamp == lastStamp_ ? activeSelf_ && parent->active : activeInHierarchy()};
    const auto activeNow = [&memo, this] {
        if (memo.stamp != lastStamp_) memo = {lastStamp_, activeInHierarchy()};
        return memo.active;
    };
    Ref<GameObject> self(this);
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        Ref<Component> ref(c);
        if (c->destroying_) continue;
        if (becameActive) {
            if (!c->awoken_) {
                // Flags are set before the calls they guard, so a nested walk started from inside
                // a callback does not make the same call twice.
                c->awoken_ = true;
                c->Awake();
                if (!self) return;
                if (!ref) continue;
            }
            if (c->enabled_ && !c->enableCalled_ && activeNow()) {
                c->enableCalled_ = true;
                c->OnEnable();
                if (!self) return;
                if (!ref) continue;
                if (!c->started_) Engine::Get().QueueStart(c);
            }
        } else {
            Engine::Get().StopRoutines(c);
            // OnDisable is sent only to a component that had OnEnable, which keeps the two paired.
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
                if (!self) return;
            }
        }
    }
    // A callback switched the object back. For example, SetActive(false) inside an OnEnable has
    // already run its own walk, so carrying on would activate children under an inactive parent.
    if (becameActive != activeNow()) return;
    // The children as they are now, held on one stack for the whole walk: each child's own walk
    // holds its children above this range.
    thread_local std::vector<Ref<GameObject>> held;
    struct Release {
        size_t from;
        ~Release() { held.resize(from); }
    } release{held.size()};
    for (auto& k : transform_->childrenStorage()) held.emplace_back(k.get());
    const size_t to = held.size();
    // Indexed afresh on each turn because a child's walk can grow `held` and move its storage.
    // Children destroyed or moved to another parent meanwhile are skipped.
    for (size_t i = release.from; i < to; ++i)
        if (GameObject* g = held[i].Get(); g && g->transform().parent() == transform_) g->PropagateActive(becameActive, false, &memo);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    NoteTreeChange(*this);
    if (heldAttachments) heldAttachments->push_back(raw);
    else Engine::Get().OnComponentAttached(raw);
    // While the loader builds, or under an inactive object, the component stays unawoken until
    // PropagateActive reaches it. Otherwise it is woken at once, and the result is null if its own
    // callbacks destroyed it.
    if (BuildDepth() == 0 && activeInHierarchy() && !destroying_) {
        Ref<Component> ref(raw);
        raw->awoken_ = true;
        raw->Awake();
        if (ref && raw->enabled_ && !raw->enableCalled_ && activeInHierarchy()) {
            raw->enableCalled_ = true;
            raw->OnEnable();
            if (ref && !raw->started_) Engine::Get().QueueStart(raw);
        }
        return ref.Get();
    }
    return raw;
}

// Erasing the owning pointer destroys the component, so `c` must not be used afterwards. No
// OnDisable is sent from here.
void GameObject::RemoveComponentNow(Component* c) {
    NoteTreeChange(*this);
    std::erase_if(components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

// `fn` must not add, remove or reorder children of an object being walked, as the loop iterates
// over the live list.
void GameObject::VisitSubtree(const std::function<void(GameObject&)>& fn) const {
    fn(const_cast<GameObject&>(*this));
    for (const auto& child : transform_->childrenStorage()) child->VisitSubtree(fn);
}

GameObject* GameObject::Find(const std::string& n) { return SceneManager::Instance().Find(n); }
GameObject* GameObject::Find(const std::string& n, Ref<GameObject>& last) {
    // While the remembered object passes these tests, another one with the same name goes
    // unnoticed. A failed search leaves `last` empty, so the next call searches again.
    if (GameObject* g = last.Get(); g && g->name == n && !g->isBeingDestroyed() && g->activeInHierarchy()) return g;
    last = Find(n);
    return last.Get();
}

GameObject* GameObject::FindWithTag(const std::string& t) { return SceneManager::Instance().FindWithTag(t); }

}  // namespace engine

namespace engine::detail {
// Returns a reference, so the loader raises and lowers the same counter Attach tests.
int& LoaderBuildDepth() { return BuildDepth(); }
}  // namespace engine::detail
