#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/gameplay/Keys.h"
#include "game/gameplay/UserInput.h"
#include "game/screens/InterfacesName.h"

#include <cstdint>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class ButtonsController;

// Turns the in-game hold buttons and the keyboard into the hero's input flags. Listens to
// buttons and key presses only once the game scene's first screen has loaded; key releases
// always clear their flags.
class PlayerInputController : public engine::Component {
public:
    UserInput input;
    bool playerInputViewIsActive = false;
    engine::Ref<ButtonsController> buttonsController;
    engine::Ref<AssetsController> asstesController;

    static void Reflect(engine::TypeBuilder<PlayerInputController>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // The same record for the component's whole life.
    UserInput& GetInput() { return input; }

    void EnableInterface();
    void DisableInterface();
    void PerformButtonPressedActions(engine::GameObject* button);
    void PerformButtonUpActions(engine::GameObject* button);
    void ButtonPressedActions(Keys key);
    void ButtonReleasedActions(Keys key);
    void AllWasLoaded(InterfacesName screen);

    // The keyboard of this frame, read at most once a frame: the hero calls it before his
    // physics step so that a key is acted on in the frame it went down.
    void ReadKeyboard();
    // While the pause popup is up the run takes no input: stops listening and drops the flags.
    void SuspendInput();
    // Listens again after SuspendInput (and only then).
    void ResumeInput();
    bool suspended() const { return suspended_; }

private:
    void SetJump(bool value);

    int64_t keyboardFrame_ = -1;
    // A jump press the hero's physics step has not yet seen; its release waits for that step.
    bool jumpUnseen_ = false;
    bool jumpReleaseWaiting_ = false;
    bool suspended_ = false;
};

}  // namespace game
