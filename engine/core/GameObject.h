#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Transform;

// A scene object: name, tag, layer, active flag, a transform and owned components.
// Children are owned through the transform.
class GameObject : public Object {
public:
    // Made by the scene manager (CreateObject, the loader); `rect` gives a RectTransform.
    // `components`, the transform included, is room made for them at once.
    GameObject(std::string name, bool rect, size_t components = 1);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }

    Transform& transform() const { return *transform_; }

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T* t) { out.push_back(t); });
        return out;
    }
    // GetComponents without the vector; `fn` must not add or remove components.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) fn(t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree([&](GameObject& g) {
            if (found || (!includeInactive && !g.activeInHierarchy())) return;
            found = g.GetComponent<T>();
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree([&](GameObject& g) {
            if (!includeInactive && !g.activeInHierarchy()) return;
            for (T* t : g.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active scene object by name / tag in every loaded root.
    static GameObject* Find(const std::string& name);
    // Find for a name one object carries, asked every step: the last answer while it stays
    // active and alive, else a new search.
    static GameObject* Find(const std::string& name, Ref<GameObject>& last);
    static GameObject* FindWithTag(const std::string& tag);

    // Moves whenever a walk of the loaded scene could see something new: an object joins or
    // leaves a root's tree, or moves in it, one turns (in)active, or gains or loses a component.
    // Tags and layers count as part of an object as it joins (only the loader sets them).
    // Objects built outside every scene leave it alone until they join one. Enabling and
    // disabling a component does not move it.
    static uint64_t treeChanges() { return treeChanges_; }
    // The same for what a walk of this object's subtree sees: a stamp no other state of any
    // subtree ever had (in a scene or not).
    uint64_t subtreeStamp() const { return subtreeStamp_; }
    // `g`'s subtree changed: new stamps for it and its ancestors.
    static void NoteTreeChange(GameObject& g);
    // In a loaded root's tree.
    bool inScene() const;

    // Visits this object and every descendant, parents first.
    void VisitSubtree(const std::function<void(GameObject&)>& fn) const;

    std::string ToString() const { return name + " (GameObject)"; }

    // Engine internals.
    void RemoveComponentNow(Component* c);
    // Runs the (de)activation callbacks of this object and its active descendants.
    void PropagateActive(bool becameActive, bool root = true);
    bool isBeingDestroyed() const { return destroying_; }
    // While `list` is open, attached components are appended to it instead of joining the
    // frame's step lists (a copy built ahead of time joins them when it is placed).
    static void HoldAttachments(std::vector<Component*>* list);

private:
    // activeInHierarchy() as it stood when lastStamp_ was `stamp`: every change of an active
    // flag or a parent bumps lastStamp_.
    struct ActiveMemo {
        uint64_t stamp;
        bool active;
    };
    void PropagateActive(bool becameActive, bool root, const ActiveMemo* parent);

    // dynamic_cast<T*>, remembered per dynamic type: its answer depends only on the
    // component's most derived class, as an address offset from the Component base.
    template <class T>
    static T* As(Component* c) {
        constexpr std::intptr_t kNone = INTPTR_MIN;
        thread_local std::unordered_map<const std::type_info*, std::intptr_t> offsets;
        auto [it, added] = offsets.try_emplace(&typeid(*c), kNone);
        if (added)
            if (T* t = dynamic_cast<T*>(c))
                it->second = reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(c);
        if (it->second == kNone) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(c) + it->second);
    }

    friend class Engine;
    friend class SceneManager;
    friend class StagedCopy;
    Component* Attach(std::unique_ptr<Component> c);

    bool activeSelf_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    bool rooted_ = false;  // a root of the loaded scene
    static inline uint64_t treeChanges_ = 0;
    static inline uint64_t lastStamp_ = 0;
    uint64_t subtreeStamp_ = ++lastStamp_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
