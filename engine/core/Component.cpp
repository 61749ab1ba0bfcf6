/*
 * Drives a component's activation flags and forwards its coroutine, delayed-call and step-list
 * work to the Engine singleton. SetEnabled runs the lifecycle hooks, while enableCalled_ is an
 * EnableFlag whose assignment lists or unlists a started component, so flag and lists move
 * together. Calls by name go through the TypeInfo found for the dynamic type, and SendMessage
 * repeats that over an object's components.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    // "engine::Transform" comes out as "Transform"; when demangling fails, the raw name is used.
    std::string s = status == 0 && out ? out.get() : name;
    if (auto pos = s.rfind("::"); pos != std::string::npos) s = s.substr(pos + 2);
    return s;
}
}  // namespace

Component::~Component() {
    // listed_ is 0 once the engine has cleared its lists, so a component that outlives them does
    // not reach into them.
    if (listed_) Engine::Get().Unlist(this);
}

namespace detail {
EnableFlag& EnableFlag::operator=(bool on) {
    if (on_ == on) return *this;
    on_ = on;
    if (!on) {
        if (owner_.listed_) Engine::Get().Unlist(&owner_);
    } else if (owner_.started_) {
        // Before the component has started nothing is listed here; RunStarts does it.
        Engine::Get().List(&owner_);
    }
    return *this;
}
}  // namespace detail

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object only the wish is stored; no hook runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    if (value) {
        if (!awoken_) {
            // Each flag is set before its hook, so a nested call from the hook does not run it
            // twice.
            awoken_ = true;
            Awake();
        }
        if (!enableCalled_) {
            enableCalled_ = true;
            OnEnable();
            if (!started_) Engine::Get().QueueStart(this);
        }
    } else if (enableCalled_) {
        // Clearing the flag takes the component off the step lists before OnDisable runs.
        enableCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}

// RunList reads these bits after the call and drops the component from that list, so an override
// must not call the base version.
void Component::Update() { unusedSteps_ |= kUpdateStep; }
void Component::FixedUpdate() { unusedSteps_ |= kFixedStep; }
void Component::LateUpdate() { unusedSteps_ |= kLateStep; }
void Component::OnTriggerEnter(Collider&) {}

void Component::StartCoroutine(Routine routine) { Engine::Get().StartRoutine(this, std::move(routine)); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }
void Component::Invoke(const std::string& method, float seconds) { Engine::Get().AddInvoke(this, method, seconds); }
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::Get().CancelInvokes(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return Engine::Get().HasInvoke(this, method); }

const TypeInfo* Component::typeInfo() const {
    // A failed lookup is not cached, so a type registered later is still found.
    if (!typeInfo_) typeInfo_ = TypeRegistry::Instance().Find(typeid(*this));
    return typeInfo_;
}

std::string Component::typeName() const {
    if (const TypeInfo* t = typeInfo()) return t->name;
    return Demangle(typeid(*this).name());
}

std::string Component::ToString() const {
    return (gameObject_ ? gameObject_->name : std::string("null")) + " (" + typeName() + ")";
}

bool Component::CallMethod(const std::string& method) {
    if (const TypeInfo* t = typeInfo()) {
        if (const auto* m = t->FindMethod(method)) {
            (*m)(*this, nullptr);
            return true;
        }
    }
    Log::Debug("{} has no operation {}", ToString(), method);
    return false;
}

bool Component::CallMethod(const std::string& method, const std::any& arg) {
    if (const TypeInfo* t = typeInfo()) {
        if (const auto* m = t->FindMethod(method)) {
            (*m)(*this, &arg);
            return true;
        }
    }
    Log::Debug("{} has no operation {}", ToString(), method);
    return false;
}

namespace {
void SendToAll(GameObject* target, const std::string& method, const std::any* arg) {
    if (!target) return;
    // A call may destroy the object or its components, so the loop works on a copied list of Refs
    // and checks them each time.
    Ref<GameObject> alive(target);
    std::vector<Ref<Component>> comps;
    for (const auto& c : target->components()) comps.emplace_back(c.get());
    bool any = false;
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c || !alive) continue;
        if (const TypeInfo* t = c->typeInfo(); t && t->FindMethod(method)) {
            if (arg) c->CallMethod(method, *arg);
            else c->CallMethod(method);
            any = true;
        }
    }
    // With no receiver nothing was called, so target is still valid here.
    if (!any) Log::Debug("{}: no receiver for {}", target->name, method);
}
}  // namespace

void SendMessage(GameObject* target, const std::string& method) { SendToAll(target, method, nullptr); }

void SendMessage(GameObject* target, const std::string& method, const std::any& arg) {
    SendToAll(target, method, &arg);
}

}  // namespace engine
