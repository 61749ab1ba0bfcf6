#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {

// One pointer as UI handlers see it.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen pixels from the bottom-left corner
    glm::vec2 pressPosition{0.0f};  // where it landed
    Ref<GameObject> hit;            // the element under it now (may be empty)
    Ref<GameObject> pressed;        // the element it landed on (may be empty)
};

// Components on the element under a pointer, or on its nearest ancestor that has a handler
// of the kind, receive these.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Sent to the handler that took the down, wherever the pointer is lifted.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Down and up on the same handler; not sent under a group that is not interactable.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace engine
