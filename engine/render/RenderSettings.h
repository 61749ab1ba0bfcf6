#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/EnabledList.h"

#include <glm/glm.hpp>

namespace engine {

template <class T> class TypeBuilder;

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
    static constexpr std::array names{"Linear", "Exponential", "ExponentialSquared"};
};

// Scene-wide light and fog: the ambient colour every surface gets, and distance fog.
struct SceneLighting {
    glm::vec4 ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    glm::vec4 fogColor{0.75f, 0.82f, 0.9f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 30.0f;
    float fogEndDistance = 150.0f;

    // How much of the fog colour a point at `distance` from the camera takes (0..1).
    float FogFactor(float distance) const;
};

// Puts its settings in force while enabled (the first enabled one wins).
class RenderSettings : public Component, public SceneLighting {
public:
    static void Reflect(TypeBuilder<RenderSettings>& t);

    void OnEnable() override;
    void OnDisable() override;

    // The settings in force: the first enabled component's, or the defaults.
    static SceneLighting Current();
    static EnabledList<RenderSettings>& Enabled();
};

}  // namespace engine
