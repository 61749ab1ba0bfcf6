#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tintable.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>

namespace engine {

template <class T> class TypeBuilder;
struct Mesh;

// Draws a built-in mesh with a shared material ("material": "Materials/Name") or with the
// inline colour fields when no material is named.
class MeshRenderer : public Component, public Tintable {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    std::string mesh = "cube";
    std::string material;
    glm::vec4 color{1.0f};
    glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f};
    std::string texture;
    bool unlit = false;

    // Switches to another shared material (skins). A missing one is logged and the current
    // material stays. Clears a tint set by SetTint.
    void SetMaterial(const std::string& path);

    // What is drawn this frame: the shared or inline material with the tint applied.
    const Material& effectiveMaterial();
    // nullptr for an unknown mesh name (logged once).
    const Mesh* resolvedMesh();
    int meshIndex();

    glm::vec4 tint() const override;
    // Overrides the base colour of this renderer only (the shared material stays as it is).
    void SetTint(const glm::vec4& rgba) override;

    void OnEnable() override;
    void OnDisable() override;

    static EnabledList<MeshRenderer>& Enabled();

private:
    void ResolveShared();

    std::shared_ptr<const Material> shared_;
    std::string sharedPath_;
    Material effective_;
    std::optional<glm::vec4> tint_;
    std::string meshResolved_;
    int meshIndex_ = -1;
    bool meshChecked_ = false;
};

}  // namespace engine
