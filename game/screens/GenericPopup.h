#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class RectTransform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class ButtonsController;
class TweenController;

// The base of every popup: sized to the main canvas, slides down into view, takes clicks
// once it has arrived, and on closing slides up out of view, goes and names the screen that
// opened it. Slides run in real time; the vignette fade in game time.
class GenericPopup : public engine::Component {
public:
    ~GenericPopup() override = 0;

    static void Reflect(engine::TypeBuilder<GenericPopup>& t);

    // Subclasses that override it call it too: it starts the set-up routine.
    void Start() override;
    // Out of view, one canvas height above the centre.
    virtual void SetPositionOfPopup();
    virtual void EnablePopup();
    virtual void DisablePopup();
    // Logs the button's name; subclasses call it first.
    virtual void PerformClickActions(engine::GameObject* button);
    virtual void ClosePopup();

    void SetLastInterf(engine::GameObject* _parent);

private:
    engine::Ref<ButtonsController> buttonsController;

protected:
    engine::Ref<AssetsController> assetsController;

private:
    engine::Routine Initialize();
    void SetSize(glm::vec2 newSize);
    void OnDestroy() override;
    void DestroyPopup();

    void SetGroupInteractable(bool value);
    float CanvasHeight() const;

    engine::Ref<TweenController> tween;
    engine::Ref<engine::GameObject> lastInterface;
    float timeForTween = 0.4f;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> canvas;
};

}  // namespace game
