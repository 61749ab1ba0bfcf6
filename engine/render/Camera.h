#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/EnabledList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// What a camera fills its frame with before drawing: a vertical sky gradient, one colour,
// only depth (overlay cameras) or nothing.
enum class CameraClear { Sky, SolidColor, Depth, Nothing };

template <>
struct EnumNames<CameraClear> {
    static constexpr std::array names{"Sky", "SolidColor", "Depth", "Nothing"};
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// Looks along its transform's forward (+Z). Cameras draw in order of depth.
class Camera : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& t);

    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    // The least horizontal view in degrees (0: none): on screens narrower than it allows at
    // fieldOfView, the vertical view widens, so a scene set up for 16:9 stays in frame at 4:3.
    float minHorizontalFieldOfView = 0.0f;
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 skyTopColor{0.25f, 0.50f, 0.85f, 1.0f};
    glm::vec4 skyBottomColor{0.80f, 0.88f, 0.95f, 1.0f};
    float depth = 0.0f;
    // Layers drawn (bit per layer); -1 is every layer.
    int32_t cullingMask = -1;

    glm::mat4 projectionMatrix(float aspect) const;
    // The vertical view in degrees at this aspect, after minHorizontalFieldOfView.
    float VerticalFieldOfView(float aspect) const;
    // World to view space; view space looks down -Z as OpenGL expects.
    glm::mat4 viewMatrix() const;
    float aspect() const;

    // Screen pixels (origin bottom left) and, in z, the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    bool DrawsLayer(int layer) const { return (static_cast<uint32_t>(cullingMask) >> layer) & 1u; }

    void OnEnable() override;
    void OnDisable() override;

    // The camera tagged "MainCamera", else the first named "Camera" or "Main Camera"; nullptr if none.
    static Camera* main();
    // Enabled cameras by depth (ties keep the order they were enabled in).
    static std::vector<Camera*> allCameras();
    static EnabledList<Camera>& Enabled();
};

}  // namespace engine
