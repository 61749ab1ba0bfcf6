#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// The hub every button reports through. Listeners subscribe with Add/Remove on the events
// and tell buttons apart by the name of the scene object they carry.
class ButtonsController : public engine::Component {
public:
    // The button that was clicked / that the pointer left / that the pointer entered
    // (or that was clicked, for jump buttons).
    using ButtonDown = engine::Event<engine::GameObject*>;
    using ButtonUp = engine::Event<engine::GameObject*>;
    using ButtonPressed = engine::Event<engine::GameObject*>;
    using SwipeLeft = engine::Event<>;
    using SwipeRight = engine::Event<>;

    // Swipe recogniser state: declared, never read.
    float fingerStartTime = 0.0f;
    glm::vec2 fingerStartPos{0.0f, 0.0f};
    bool isSwipe = false;
    float minSwipeDist = 50.0f;
    float maxSwipeTime = 0.5f;

    ButtonDown onButtonDown;
    ButtonUp onButtonUp;
    ButtonPressed onButtonPressed;
    SwipeLeft onSwipeLeft;
    SwipeRight onSwipeRight;

    float gestureDist = 0.0f;
    float gestureTime = 0.0f;

    static void Reflect(engine::TypeBuilder<ButtonsController>& t);

    void TriggerButtonDown(engine::GameObject* button);
    void TriggerButtonUp(engine::GameObject* button);
    void TriggerButtonPressed(engine::GameObject* button);
    void TriggerSwipeLeftEvent();
    void TriggerSwipeRightEvent();

    // The active, interactable button of that name at or below root; nullptr when there is none.
    static engine::GameObject* FindButton(const engine::GameObject* root, const std::string& name);
};

}  // namespace game
