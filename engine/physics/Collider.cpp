#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("center", &Collider::center_);
    t.Field("isTrigger", &Collider::isTrigger_);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    Changed();
}

void Collider::SetCenter(const glm::vec3& value) {
    if (center_ == value) return;
    center_ = value;
    Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Walked for new and moved static shapes and trigger contacts: only an object that holds
    // one of the few rigidbodies has its components looked at, and a type compare stands in
    // for dynamic_cast (Rigidbody is final).
    const auto& bodies = Rigidbody::all();
    for (Transform* t = transform(); t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (std::none_of(bodies.begin(), bodies.end(), [g](const Rigidbody* rb) { return rb->gameObject() == g; }))
            continue;
        for (const auto& c : g->components())
            if (Component& any = *c; typeid(any) == typeid(Rigidbody))
                if (auto* rb = static_cast<Rigidbody*>(&any); rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

void Collider::OnEnable() { Changed(); }

void Collider::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Instance()) s->ColliderDisabled(*this);
}

void Collider::Changed() {
    if (PhysicsSystem* s = PhysicsSystem::Instance()) s->ColliderChanged(*this);
}

}  // namespace engine
