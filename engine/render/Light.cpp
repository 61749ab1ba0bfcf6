/*
 * Keeps enabled lights in a shared list, from which the scene's main light is taken.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) { t.Field("color", &Light::color).Field("intensity", &Light::intensity); }

EnabledList<Light>& Light::Enabled() {
    // Built on first use, so it doesn't depend on static initialisation order.
    static EnabledList<Light> list;
    return list;
}

void Light::OnEnable() { Enabled().Add(this); }
void Light::OnDisable() { Enabled().Remove(this); }

glm::vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

// Null when none is enabled.
Light* Light::main() { return Enabled().First(); }

}  // namespace engine
