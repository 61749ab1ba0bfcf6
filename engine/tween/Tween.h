#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Component;
class GameObject;

// Identifies a running tween; 0 means "not started".
using TweenId = uint64_t;

struct TweenParams {
    // Seconds of animation after the delay (0: jump to the end on the first step).
    float time = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    // Move and rotate in the parent's space instead of world space (scale is always local).
    bool isLocal = false;
    // Unscaled time: keeps running while the game is paused (time scale 0).
    bool realTime = false;
    // For Tweens::Stop(name).
    std::string name;
    // Operation called by name (SendMessage) when the tween ends; on the tweened object
    // unless onCompleteTarget is set. A destroyed receiver gets no call.
    std::string onComplete;
    Ref<GameObject> onCompleteTarget;
    // Value tweens: the operation receiving the current glm::vec2 on every step; on the
    // tweened object unless onUpdateTarget is set.
    std::string onUpdate;
    Ref<GameObject> onUpdateTarget;
    // Code callback when the tween ends (after onComplete); skipped if the object is gone.
    std::function<void()> onCompleteAction;
};

// Starts tweens on scene objects; the installed TweenSystem steps them after Update.
// A new move / scale / rotate / fade / colour tween on an object replaces a running one of
// the same kind there when it starts (a value tween: one with the same onUpdate and receiver).
// A tween whose object is destroyed ends without its completion. Tweens on inactive objects
// wait. "To" tweens read the start value when the delay ends; "From" tweens set the object
// to the given value then and animate back to where it was.
// Every call returns 0 (and logs) when the object is null or no TweenSystem exists.
class Tweens {
public:
    static TweenId MoveTo(GameObject* obj, const glm::vec3& position, const TweenParams& p = {});
    static TweenId MoveFrom(GameObject* obj, const glm::vec3& position, const TweenParams& p = {});
    // Adds `offset` to the position (local axes of the parent when isLocal).
    static TweenId MoveBy(GameObject* obj, const glm::vec3& offset, const TweenParams& p = {});

    static TweenId ScaleTo(GameObject* obj, const glm::vec3& scale, const TweenParams& p = {});
    static TweenId ScaleFrom(GameObject* obj, const glm::vec3& scale, const TweenParams& p = {});

    // Euler angles in degrees, each axis the short way round.
    static TweenId RotateTo(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p = {});
    static TweenId RotateFrom(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p = {});
    // Adds degrees (a full 360 spins once).
    static TweenId RotateBy(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p = {});

    // Alpha of the first Fadable or Tintable component on the object (0 and a warning when
    // it has none), or of the given component (which must implement one of them).
    static TweenId FadeTo(GameObject* obj, float alpha, const TweenParams& p = {});
    static TweenId FadeFrom(GameObject* obj, float alpha, const TweenParams& p = {});
    static TweenId FadeTo(Component* target, float alpha, const TweenParams& p = {});
    static TweenId FadeFrom(Component* target, float alpha, const TweenParams& p = {});

    // Tint of the first Tintable component on the object, or of the given component.
    static TweenId ColorTo(GameObject* obj, const glm::vec4& rgba, const TweenParams& p = {});
    static TweenId ColorFrom(GameObject* obj, const glm::vec4& rgba, const TweenParams& p = {});
    static TweenId ColorTo(Component* target, const glm::vec4& rgba, const TweenParams& p = {});
    static TweenId ColorFrom(Component* target, const glm::vec4& rgba, const TweenParams& p = {});

    // A value from `from` to `to`: each step calls p.onUpdate with the current glm::vec2 on
    // every component of the receiver that has it (the object lives as long as the tween).
    static TweenId ValueTo(GameObject* obj, const glm::vec2& from, const glm::vec2& to, const TweenParams& p);
    // The same with a code callback instead of an operation name.
    static TweenId ValueTo(GameObject* obj, const glm::vec2& from, const glm::vec2& to, const TweenParams& p,
                           std::function<void(const glm::vec2&)> onValue);

    // Stopped tweens stay where they are and make no completion call.
    static void Stop(TweenId id);
    static void Stop(GameObject* obj, bool includeChildren = false);
    static void Stop(const std::string& name);
    static void StopAll();

    static bool IsRunning(TweenId id);
    static bool IsTweening(const GameObject* obj);
    static size_t Count();
};

}  // namespace engine
