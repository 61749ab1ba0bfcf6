#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "game/ui/TweenKinds.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Starts animations of scene objects on the tween engine. Every tween runs on real time,
// so popups and the loading cover keep moving while the run is paused.
class TweenController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TweenController>& t);

    // Colour of the object's tintable; starts 0.05 s late; completion goes to this object.
    void MakeTween(const glm::vec4& customColor, ColorTween tweenType, engine::GameObject* objToTween = nullptr,
                   float customTime = 1.0f, const std::string& easeType = "linear",
                   const std::string& OnCompleteMethod = "OnCompleteColorTween", const std::string& name = "");

    // Alpha of the object; completion goes to this object.
    void MakeTween(FadeTween tweenType, engine::GameObject* objToTween, float customAlpha = 1.0f,
                   float customTime = 1.0f, const std::string& easeType = "linear",
                   const std::string& OnCompleteMethod = "OnCompleteTween", float customTweenDelay = 0.0f,
                   const std::string& customTweenName = "");

    // Move, scale or rotate; completion goes to onCompleteTarget, or to this object without one.
    void MakeTween(MoveTween tweenType, engine::GameObject* objToTween, float customX = 1.0f, float customY = 1.0f,
                   float customZ = 1.0f, float customTime = 1.0f, engine::Ease easeType = engine::Ease::Linear,
                   bool isLocal = false, const std::string& OnCompleteMethod = "OnCompleteTween",
                   engine::GameObject* onCompleteTarget = nullptr, float customTweenDelay = 0.0f,
                   const std::string& customTweenName = "");

    // Each step calls `onupdate` on onUpdateTarget with the current glm::vec2.
    void ValueTo(const glm::vec2& from, const glm::vec2& to, float time, const std::string& onupdate,
                 engine::GameObject* onUpdateTarget);

    void OnCompleteTween();
};

}  // namespace game
