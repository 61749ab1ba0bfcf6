/*
 * Turns the enabled mesh renderers into a sorted instance list and the batches that index into it.
 * Build filters by layer and frustum into items_, splits opaque from blended, sorts each part by
 * its own rule, then merges neighbours of equal state into batches. Each call starts from empty
 * lists, so results hold only until the next Build.
 */
#include "engine/render/RenderQueue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {
// Alpha from this value up counts as opaque: 0.9995 does, while 0.99 is blended.
constexpr float kOpaqueAlpha = 0.999f;

// The first three columns are the transformed axes, so a scale of (1, 3, 1) returns 3.
float MaxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}
}  // namespace

void RenderQueue::Build(const Camera& camera, float aspect) {
    Build(camera.viewMatrix(), camera.projectionMatrix(aspect), static_cast<uint32_t>(camera.cullingMask));
}

// Textures are compared by text, so two materials naming the same one can share a batch.
bool RenderQueue::SameState(const Item& a, const Item& b) {
    return a.mesh == b.mesh && *a.texture == *b.texture && a.unlit == b.unlit && a.mirrored == b.mirrored &&
           a.transparent == b.transparent;
}

void RenderQueue::Build(const glm::mat4& view, const glm::mat4& projection, uint32_t layerMask) {
    items_.clear();
    instances_.clear();
    batches_.clear();
    culled_ = 0;
    triangles_ = 0;
    const Frustum frustum(projection * view);

    MeshRenderer::Enabled().ForEach([&](MeshRenderer& r) {
        GameObject* g = r.gameObject();
        if (!g || !g->activeInHierarchy() || !((layerMask >> g->layer) & 1u)) return;
        const int meshIndex = r.meshIndex();
        if (meshIndex < 0) return;
        const Mesh& mesh = PrimitiveMeshes::At(meshIndex);
        const glm::mat4 model = g->transform().localToWorldMatrix();
        const glm::vec3 centre = glm::vec3(model * glm::vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
        // Half the box diagonal encloses the mesh: about 0.866 for the unit cube, before scaling.
        const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * MaxScale(model);
        if (!frustum.IntersectsSphere(centre, radius)) {
            ++culled_;
            return;
        }
        const Material& m = r.effectiveMaterial();
        if (m.color.a <= 0.0f) return;
        // The item only points at the material's texture name; batches copy it before Build
        // returns. A negative determinant means the transform mirrors. Depth is the negated view
        // z, so larger is farther.
        Item item{meshIndex,
                  &m.texture,
                  m.unlit,
                  glm::determinant(glm::mat3(model)) < 0.0f,
                  m.color.a < kOpaqueAlpha,
                  -(view * glm::vec4(centre, 1.0f)).z,
                  {model, m.color, m.emissive}};
        items_.push_back(item);
    });

    const auto opaqueEnd =
        std::stable_partition(items_.begin(), items_.end(), [](const Item& i) { return !i.transparent; });
    // The state fields come before depth and match those in SameState, so equal states end up
    // adjacent and form one batch.
    std::sort(items_.begin(), opaqueEnd, [](const Item& a, const Item& b) {
        return std::tie(a.mesh, *a.texture, a.unlit, a.mirrored, a.depth) <
               std::tie(b.mesh, *b.texture, b.unlit, b.mirrored, b.depth);
    });
    // Blended items follow depth alone, so state may alternate: textures A, B, A from back to
    // front give three batches.
    std::stable_sort(opaqueEnd, items_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    instances_.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (i == 0 || !SameState(items_[i - 1], item)) {
            DrawBatch b;
            b.mesh = item.mesh;
            b.texture = *item.texture;
            b.unlit = item.unlit;
            b.mirrored = item.mirrored;
            b.transparent = item.transparent;
            b.first = static_cast<uint32_t>(instances_.size());
            batches_.push_back(std::move(b));
        }
        ++batches_.back().count;
        instances_.push_back(item.data);
        triangles_ += PrimitiveMeshes::At(item.mesh).triangleCount();
    }
}

}  // namespace engine
