/*
 * Places and scales the disc each frame from one downward ray below the parent's position. Start
 * finds the renderer and the sibling "Model", and LateUpdate works from them after the frame's
 * Update calls, so the disc follows where the hero has ended up. A missing parent or renderer
 * leaves the disc untouched.
 */
#include "game/scene/BlobShadow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace game {

namespace {

// Above the floor, so the disc does not flicker into it.
constexpr float kLift = 0.03f;
constexpr float kThickness = 0.01f;
// The cast starts inside the hero's capsule, at his knees.
constexpr float kCastStart = 0.5f;

}  // namespace

void BlobShadow::Reflect(engine::TypeBuilder<BlobShadow>& t) {
    t.Field("groundLayers", &BlobShadow::groundLayers);
    t.Field("fadeHeight", &BlobShadow::fadeHeight);
    t.Field("size", &BlobShadow::size);
    t.Field("minScale", &BlobShadow::minScale);
}

void BlobShadow::Awake() {
    if (!engine::Engine::Get().renderEnabled) SetEnabled(false);
}

void BlobShadow::Start() {
    renderer_ = gameObject()->GetComponent<engine::MeshRenderer>();
    if (engine::Transform* owner = transform()->parent())
        if (engine::Transform* model = owner->Find("Model")) model_ = model->gameObject();
}

void BlobShadow::LateUpdate() {
    engine::Transform* self = transform();
    engine::Transform* owner = self->parent();
    engine::MeshRenderer* renderer = renderer_.Get();
    // The model is not required here: without one, the explosion check below is skipped and the
    // shadow still works.
    if (!owner || !renderer) return;
    // Gone with the hero's model when he explodes.
    if (const engine::GameObject* model = model_.Get(); model && !model->activeSelf()) {
        renderer->SetEnabled(false);
        return;
    }
    const glm::vec3 feet = owner->position();
    engine::RaycastHit hit;
    const glm::vec3 from = feet + glm::vec3(0.0f, kCastStart, 0.0f);
    const bool found =
        engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, fadeHeight + kCastStart, groundLayers, &hit);
    // Set on every pass, so the disc returns by itself once ground is in reach again.
    renderer->SetEnabled(found);
    if (!found) return;
    // Ground hit between knees and feet would give a negative height; it counts as 0, which keeps
    // the disc from growing beyond size.
    const float height = std::max(0.0f, feet.y - hit.point.y);
    // With the defaults, height 4.5 gives 1 - 0.5 = 0.5, while height 8 gives 0.11 and is raised
    // to 0.35.
    const float scale = size * std::max(minScale, 1.0f - height / fadeHeight);
    self->SetPosition({feet.x, hit.point.y + kLift, feet.z});
    self->SetLocalScale({scale, kThickness, scale});
}

}  // namespace game
