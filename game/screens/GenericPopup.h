#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class ButtonsController;
class TweenController;

// The base of every popup: sized to the main canvas, slides down into view, takes clicks
// once it has arrived, and on closing slides up out of view, goes and names the screen that
// opened it. Slides run in real time; the vignette fade in game time. A popup with a
// vignette dims the screen at once: only its panel (second child) slides, in and out.
class GenericPopup : public engine::Component {
public:
    ~GenericPopup() override = 0;

    static void Reflect(engine::TypeBuilder<GenericPopup>& t);

    // Subclasses that override it call it too: it starts the set-up routine.
    void Start() override;
    // Out of view, one canvas height above the centre (with a vignette: the panel only).
    virtual void SetPositionOfPopup();
    // Unscaled, as large as the main canvas and out of view: the loader calls it as it parents
    // a new popup, so no frame draws it at its template's place.
    void PlaceAboveScreen();
    virtual void EnablePopup();
    virtual void DisablePopup();
    // Logs the button's name; subclasses call it first.
    virtual void PerformClickActions(engine::GameObject* button);
    virtual void ClosePopup();

    void SetLastInterf(engine::GameObject* _parent);

    // The back key: presses the popup's back button once the popup has arrived and until it
    // starts closing; a popup without one just closes.
    void GoBack();
    // ClosePopup has begun the slide out.
    bool closing() const { return closing_; }

protected:
    // The button the back key stands for; empty for none.
    virtual std::string BackButtonName() const { return {}; }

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
    void FindParts();
    // What slides: the panel of a popup with a vignette, else the whole popup.
    engine::Transform* SlidingPart() const;

    engine::Ref<TweenController> tween;
    engine::Ref<engine::GameObject> lastInterface;
    float timeForTween = 0.4f;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> canvas;
    // Where the sliding part rests in view (its template's place).
    glm::vec3 restingPosition{0.0f};
    bool restingKnown = false;
    bool buttonsOn_ = false;
    bool closing_ = false;
};

}  // namespace game
