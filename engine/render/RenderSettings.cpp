/*
 * Computes distance fog and picks the scene lighting in force. Components join a shared list when
 * enabled and leave it when disabled, and Current reads the first entry. FogFactor covers the same
 * three modes as the mesh fragment shader in SceneRenderer.cpp, so a new mode needs both.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float SceneLighting::FogFactor(float distance) const {
    if (!fog) return 0.0f;
    float visible = 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // With the defaults 30 and 150, a distance of 90 leaves 60 / 120 = 0.5 visible. A span
            // of zero or less becomes a hard edge at the start distance, which avoids dividing by
            // zero.
            visible = span > 0.0f ? (fogEndDistance - distance) / span : (distance < fogStartDistance ? 1.0f : 0.0f);
            break;
        }
        case FogMode::Exponential: visible = std::exp(-fogDensity * distance); break;
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            visible = std::exp(-d * d);
            break;
        }
    }
    return 1.0f - std::clamp(visible, 0.0f, 1.0f);
}

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("ambientColor", &RenderSettings::ambientColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogMode", &RenderSettings::fogMode)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogDensity", &RenderSettings::fogDensity)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance);
}

EnabledList<RenderSettings>& RenderSettings::Enabled() {
    static EnabledList<RenderSettings> list;
    return list;
}

void RenderSettings::OnEnable() { Enabled().Add(this); }
void RenderSettings::OnDisable() { Enabled().Remove(this); }

SceneLighting RenderSettings::Current() {
    const RenderSettings* r = Enabled().First();
    return r ? static_cast<const SceneLighting&>(*r) : SceneLighting{};
}

}  // namespace engine
