/*
 * Works out which mesh and material a renderer draws with. The public fields can change at any
 * time, so the lookups compare them with the values last resolved and repeat only on a difference.
 * A tint takes precedence over the shared material's colour, and the inline fields serve when no
 * shared material is usable.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("emissive", &MeshRenderer::emissive)
        .Field("texture", &MeshRenderer::texture)
        .Field("unlit", &MeshRenderer::unlit)
        .Method("SetMaterial", &MeshRenderer::SetMaterial);
}

EnabledList<MeshRenderer>& MeshRenderer::Enabled() {
    static EnabledList<MeshRenderer> list;
    return list;
}

void MeshRenderer::OnEnable() { Enabled().Add(this); }
void MeshRenderer::OnDisable() { Enabled().Remove(this); }

void MeshRenderer::ResolveShared() {
    // A failed path is remembered as well, so it isn't looked up again until the field changes.
    if (material == sharedPath_) return;
    sharedPath_ = material;
    shared_ = material.empty() ? nullptr : MaterialLibrary::Load(material);
}

void MeshRenderer::SetMaterial(const std::string& path) {
    // Tested before anything changes, so a failure leaves material and tint intact. An empty path
    // is allowed and returns to the inline fields.
    if (!path.empty() && !MaterialLibrary::Load(path)) {
        Log::Error("{}: keeps its material, {} is not usable", ToString(), path);
        return;
    }
    material = path;
    tint_.reset();
    ResolveShared();
}

const Material& MeshRenderer::effectiveMaterial() {
    ResolveShared();
    // Untinted shared materials are returned without a copy; otherwise effective_ is refilled, so
    // the next call may overwrite what an earlier reference shows.
    if (shared_ && !tint_) return *shared_;
    const Material* from = shared_.get();
    effective_.color = tint_ ? *tint_ : from ? from->color : color;
    effective_.emissive = from ? from->emissive : emissive;
    effective_.texture = from ? from->texture : texture;
    effective_.unlit = from ? from->unlit : unlit;
    return effective_;
}

int MeshRenderer::meshIndex() {
    // The flag forces the first lookup even for an empty mesh name, which would equal the initial
    // meshResolved_.
    if (!meshChecked_ || mesh != meshResolved_) {
        meshChecked_ = true;
        meshResolved_ = mesh;
        meshIndex_ = PrimitiveMeshes::IndexOf(mesh);
        if (meshIndex_ < 0) Log::Error("{}: unknown mesh \"{}\"", ToString(), mesh);
    }
    return meshIndex_;
}

const Mesh* MeshRenderer::resolvedMesh() {
    const int i = meshIndex();
    return i < 0 ? nullptr : &PrimitiveMeshes::At(i);
}

glm::vec4 MeshRenderer::tint() const {
    if (tint_) return *tint_;
    // Being const, this can't resolve; shared_ is used only if it matches the current path,
    // otherwise the library is asked.
    if (!material.empty() && material == sharedPath_ && shared_) return shared_->color;
    if (!material.empty())
        if (auto m = MaterialLibrary::Load(material)) return m->color;
    return color;
}

void MeshRenderer::SetTint(const glm::vec4& rgba) { tint_ = rgba; }

}  // namespace engine
