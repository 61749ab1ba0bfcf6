/*
 * Turns camera settings and the object's transform into view and projection matrices, and converts
 * between world and screen points with them. Both conversions take their size and aspect from
 * Screen and count pixels from the bottom left. Enabled cameras add themselves to a shared list,
 * which main and allCameras search on each call, so a disabled camera is not found by either.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <string_view>

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("skyTopColor", &Camera::skyTopColor)
        .Field("skyBottomColor", &Camera::skyBottomColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

namespace {
// Built out of line, so asking for the list costs no more than its guard.
struct CameraList : EnabledList<Camera> {
    [[gnu::noinline]] CameraList() {}
};
}  // namespace

EnabledList<Camera>& Camera::Enabled() {
    // Built at the first call, so it exists before the first camera is added, whatever the
    // start-up order.
    static CameraList list;
    return list;
}

void Camera::OnEnable() { Enabled().Add(this); }
void Camera::OnDisable() { Enabled().Remove(this); }

float Camera::aspect() const {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    // A near plane at zero would break the perspective depth terms, and equal planes would divide
    // by zero; far is therefore kept at least 0.001 beyond near.
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the visible height: 5 at aspect 2 shows 20 by 10 units.
        const float h = orthographicSize, w = h * aspectRatio;
        return glm::ortho(-w, w, -h, h, nearZ, farZ);
    }
    return glm::perspective(glm::radians(VerticalFieldOfView(aspectRatio)), aspectRatio, nearZ, farZ);
}

float Camera::VerticalFieldOfView(float aspectRatio) const {
    float fov = fieldOfView;
    if (minHorizontalFieldOfView > 0.0f && aspectRatio > 0.0f) {
        const float halfH = glm::radians(std::clamp(minHorizontalFieldOfView, 1.0f, 179.0f)) * 0.5f;
        // Widens the vertical angle until the horizontal one reaches its minimum. For a minimum of
        // 90 at aspect 0.5, tan(45) / 0.5 = 2, which gives about 126.9 degrees and replaces a
        // fieldOfView of 60. At aspect 2 it gives about 53.1, and 60 stays.
        fov = std::max(fov, glm::degrees(2.0f * std::atan(std::tan(halfH) / aspectRatio)));
    }
    return std::clamp(fov, 1.0f, 179.0f);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform* t = transform();
    // Unit scale: a scaled camera object must not scale the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // The camera looks along its own +Z but the projection expects -Z ahead, so z is flipped after
    // the inverse. A point 5 units ahead gets view z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(aspect()) * view;
    // A point with w = 0 cannot be projected and lands on the screen centre.
    const glm::vec2 ndc = clip.w != 0.0f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    // The z returned is the distance ahead along the viewing axis, negative for a point behind the
    // camera.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height()), -view.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 ndc(screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    // Depths -1 and 1 are the near and far planes, so the ray starts on the near plane and not at
    // the camera. The division by w undoes the perspective.
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Camera* Camera::main() {
    Camera* tagged = nullptr;
    Camera* named = nullptr;
    // The first tagged camera wins over any named one.
    Enabled().ForEach([&](Camera& c) {
        // Ends only this callback, so later cameras are still visited but cannot replace the
        // tagged one. The result is null when no camera matches.
        if (tagged) return;
        const GameObject* g = c.gameObject();
        if (std::string_view(g->tag) == "MainCamera") tagged = &c;
        else if (!named && (std::string_view(g->name) == "Camera" || std::string_view(g->name) == "Main Camera"))
            named = &c;
    });
    return tagged ? tagged : named;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Enabled().ForEach([&](Camera& c) { out.push_back(&c); });
    // Lowest depth first; the stable sort keeps cameras of equal depth in list order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
