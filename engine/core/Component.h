#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <any>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class Component;
class GameObject;
class Transform;
class Collider;
struct TypeInfo;

namespace detail {
// True between OnEnable and OnDisable. Setting it keeps the engine's step lists, which hold
// only the started components that are enabled on an active object.
class EnableFlag {
public:
    explicit EnableFlag(Component& owner) : owner_(owner) {}
    EnableFlag(const EnableFlag&) = delete;
    EnableFlag& operator=(const EnableFlag&) = delete;
    operator bool() const { return on_; }
    EnableFlag& operator=(bool on);

private:
    Component& owner_;
    bool on_ = false;
};
}  // namespace detail

// Lifecycle, in the order the engine calls it. Components run in creation order in each step.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Once, when the object first becomes active: the object and its siblings exist;
    // other objects of the same scene may not be awake yet.
    virtual void Awake() {}
    // Each time the component becomes enabled and its object active.
    virtual void OnEnable() {}
    // Before the first Update: everything created in the same frame is awake.
    virtual void Start() {}
    // Only components that override these are stepped (the base marks itself unused).
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    // A trigger overlap with `other` began (on both objects).
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnDisable() {}
    // Once, before the component is freed (only if it was awake).
    virtual void OnDestroy() {}

    // Runs at once up to the first wait; stops when the object is destroyed or deactivated.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    // Calls an own operation by name after `seconds` of scaled time.
    void Invoke(const std::string& method, float seconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Calls a reflected operation of this component by name. Returns false (and writes a
    // debug line) when the type has none.
    bool CallMethod(const std::string& method);
    bool CallMethod(const std::string& method, const std::any& arg);

    const TypeInfo* typeInfo() const;
    std::string typeName() const;

    // The step bits of the step virtuals T leaves to this class (none that T hides).
    template <class T>
    static constexpr unsigned UnusedStepsOf() {
        unsigned bits = 0;
        if constexpr (requires { &T::Update; })
            if (std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kUpdateStep;
        if constexpr (requires { &T::FixedUpdate; })
            if (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kFixedStep;
        if constexpr (requires { &T::LateUpdate; })
            if (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kLateStep;
        return bits;
    }
    // "name (TypeName)"
    std::string ToString() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class TypeRegistry;
    static constexpr unsigned kUpdateStep = 1, kFixedStep = 2, kLateStep = 4;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's, set with gameObject_
    bool enabled_ = true;
    bool awoken_ = false;
    detail::EnableFlag enableCalled_{*this};
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    // Bits of the step virtuals this type does not override.
    mutable unsigned unusedSteps_ = 0;
    // Bits of the step lists the component is in, and its place in them (creation order).
    unsigned listed_ = 0;
    uint64_t stepOrder_ = 0;
    mutable const TypeInfo* typeInfo_ = nullptr;
    friend class detail::EnableFlag;
};

// Calls the named operation on every component of the object that has it.
void SendMessage(GameObject* target, const std::string& method);
void SendMessage(GameObject* target, const std::string& method, const std::any& arg);

}  // namespace engine
