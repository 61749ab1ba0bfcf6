#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class TweenController;

// Slides the loading cover over the screen and away again, and says when it has arrived
// and when it has left.
class LoadingAnimationManager : public engine::Component {
public:
    using PositiveTransitionDone = engine::Event<>;
    using NegativeTransitionDone = engine::Event<>;

    PositiveTransitionDone onPositiveTransitionDone;
    engine::Ref<TweenController> tween;
    engine::Ref<engine::GameObject> cover;
    float textureDimensionX = 0.0f;
    float textureDimensionY = 0.0f;
    float timeForTween = 0.4f;
    engine::Ease easeAppearing = engine::Ease::OutCubic;
    engine::Ease easeDisappearing = engine::Ease::InCubic;
    NegativeTransitionDone onNegativeTransitionDone;

    static void Reflect(engine::TypeBuilder<LoadingAnimationManager>& t);

    void TriggerPositiveTransitionDoneEvent();
    void TriggerNegativeTransitionDoneEvent();

    void StartInterfaceTransition();
    // The slide out starts 0.1 s later (scaled time).
    void ContinueInterfaceTransition();

private:
    void GetFinalPositionTween();
    void MakePositiveTransition();
    void MakeNegativeTransition();
};

}  // namespace game
