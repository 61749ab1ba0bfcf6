/*
 * Keyboard keys and in-game buttons are both reduced to a Keys value and meet in
 * ButtonPressedActions and ButtonReleasedActions, which write one shared UserInput record. Start
 * subscribes to the asset loader's event, and AllWasLoaded then sets playerInputViewIsActive,
 * without which key presses are ignored. Jump goes through SetJump, which can hold a release back
 * until FixedUpdate, so a tap shorter than a physics step still reaches the hero.
 */
#include "game/gameplay/PlayerInputController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/gameplay/Buttons.h"
#include "game/screens/AssetsController.h"
#include "game/shell/GameController.h"
#include "game/ui/ButtonsController.h"

#include <array>
#include <utility>

namespace game {

using engine::Input;
using engine::Key;

namespace {

// Flag k of the record, for k in Keys order; null for any other value.
bool* FlagOf(UserInput& input, int k) {
    switch (k) {
        case 0: return &input.up;
        case 1: return &input.down;
        case 2: return &input.left;
        case 3: return &input.right;
        case 4: return &input.jump;
        case 5: return &input.special;
        default: return nullptr;
    }
}

constexpr std::array<std::pair<Key, Keys>, 6> kKeyboard{{{Key::Up, Keys::up},
                                                         {Key::Down, Keys::down},
                                                         {Key::Left, Keys::left},
                                                         {Key::Right, Keys::right},
                                                         {Key::Space, Keys::jump},
                                                         {Key::LeftControl, Keys::special}}};

// The Keys value of the in-game button of that name, or -1.
int KeyOfButton(const engine::GameObject* button) {
    if (!button) return -1;
    // The index of the matching name is used directly as a Keys value, so Buttons must list its
    // names in Keys order. An index above 5 gets no flag from FlagOf and does nothing.
    const auto& names = engine::EnumNames<Buttons>::names;
    for (size_t k = 0; k < names.size(); ++k)
        if (button->name == names[k]) return static_cast<int>(k);
    return -1;
}

}  // namespace

void PlayerInputController::Reflect(engine::TypeBuilder<PlayerInputController>& t) {
    t.Field("input", &PlayerInputController::input);
    t.Field("playerInputViewIsActive", &PlayerInputController::playerInputViewIsActive);
    t.Field("buttonsController", &PlayerInputController::buttonsController);
    t.Field("asstesController", &PlayerInputController::asstesController);
    t.Method("EnableInterface", &PlayerInputController::EnableInterface);
    t.Method("DisableInterface", &PlayerInputController::DisableInterface);
    t.Method("PerformButtonPressedActions", &PlayerInputController::PerformButtonPressedActions);
    t.Method("PerformButtonUpActions", &PlayerInputController::PerformButtonUpActions);
    t.Method("ButtonPressedActions", &PlayerInputController::ButtonPressedActions);
    t.Method("ButtonReleasedActions", &PlayerInputController::ButtonReleasedActions);
    t.Method("AllWasLoaded", &PlayerInputController::AllWasLoaded);
}

void PlayerInputController::Start() {
    GameController* gc = GameController::current.Get();
    if (!gc) return;
    buttonsController = gc->GetButtonsController();
    asstesController = gc->GetAssetsController();
    if (AssetsController* loader = asstesController.Get())
        loader->onInterfaceWasLoaded.Add(this, &PlayerInputController::AllWasLoaded);
}

void PlayerInputController::Update() { ReadKeyboard(); }

void PlayerInputController::ReadKeyboard() {
    // The hero may already have called this in the same frame; a second call must not apply a
    // press again.
    if (keyboardFrame_ == engine::Time::frameCount()) return;
    keyboardFrame_ = engine::Time::frameCount();
    if (playerInputViewIsActive)
        for (const auto& [key, flag] : kKeyboard)
            if (Input::GetKeyDown(key)) ButtonPressedActions(flag);
    // Not gated by playerInputViewIsActive: a key let go after the interface closed would
    // otherwise leave its flag set.
    for (const auto& [key, flag] : kKeyboard)
        if (Input::GetKeyUp(key)) ButtonReleasedActions(flag);
}

// Runs after the hero's step in each physics step (he adds this component after his own).
void PlayerInputController::FixedUpdate() {
    // This read has no once-a-frame guard; in a frame with several steps it just writes the same
    // values again.
    if (playerInputViewIsActive && Input::GetKeyDown(Key::LeftControl)) ButtonPressedActions(Keys::special);
    if (Input::GetKeyUp(Key::LeftControl)) ButtonReleasedActions(Keys::special);
    // The hero's step has seen the flag by now. For a press and release before one step, jump
    // stays true through that step with jumpReleaseWaiting_ set, then falls here, so the next step
    // sees false.
    jumpUnseen_ = false;
    if (jumpReleaseWaiting_) {
        jumpReleaseWaiting_ = false;
        input.jump = false;
    }
}

void PlayerInputController::SetJump(bool value) {
    if (value) {
        input.jump = true;
        jumpUnseen_ = true;
        // Pressed, released and pressed again before a step: the old release is dropped, or
        // FixedUpdate would clear a jump that is still held.
        jumpReleaseWaiting_ = false;
    } else if (jumpUnseen_) {
        jumpReleaseWaiting_ = true;
    } else {
        input.jump = false;
    }
}

void PlayerInputController::SuspendInput() {
    // When nothing is listening, suspended_ keeps its value: a repeated call leaves it true, and a
    // call before the first screen has loaded leaves it false, so ResumeInput cannot open the
    // input early.
    if (!playerInputViewIsActive) return;
    DisableInterface();
    suspended_ = true;
    // Overwritten in place, because GetInput hands out a reference to this record.
    input = UserInput{};
    jumpUnseen_ = false;
    jumpReleaseWaiting_ = false;
}

void PlayerInputController::ResumeInput() {
    if (!suspended_) return;
    suspended_ = false;
    EnableInterface();
}

void PlayerInputController::OnDisable() { DisableInterface(); }

void PlayerInputController::EnableInterface() {
    // Set even without a hub, so the keyboard works when there are no in-game buttons.
    playerInputViewIsActive = true;
    if (ButtonsController* hub = buttonsController.Get()) {
        hub->onButtonPressed.Add(this, &PlayerInputController::PerformButtonPressedActions);
        hub->onButtonUp.Add(this, &PlayerInputController::PerformButtonUpActions);
    }
}

void PlayerInputController::DisableInterface() {
    playerInputViewIsActive = false;
    if (ButtonsController* hub = buttonsController.Get()) {
        hub->onButtonPressed.Remove(this, &PlayerInputController::PerformButtonPressedActions);
        hub->onButtonUp.Remove(this, &PlayerInputController::PerformButtonUpActions);
    }
}

void PlayerInputController::PerformButtonPressedActions(engine::GameObject* button) {
    if (const int k = KeyOfButton(button); k >= 0) ButtonPressedActions(static_cast<Keys>(k));
}

void PlayerInputController::PerformButtonUpActions(engine::GameObject* button) {
    if (const int k = KeyOfButton(button); k >= 0) ButtonReleasedActions(static_cast<Keys>(k));
}

void PlayerInputController::ButtonPressedActions(Keys key) {
    // Jump bypasses FlagOf because a plain write would let a quick release erase the press unseen.
    if (key == Keys::jump) SetJump(true);
    else if (bool* flag = FlagOf(input, static_cast<int>(key))) *flag = true;
}

void PlayerInputController::ButtonReleasedActions(Keys key) {
    if (key == Keys::jump) SetJump(false);
    else if (bool* flag = FlagOf(input, static_cast<int>(key))) *flag = false;
}

void PlayerInputController::AllWasLoaded(InterfacesName) {
    // Unsubscribes so that only the first loaded screen, whichever it is, enables the input.
    if (AssetsController* loader = asstesController.Get())
        loader->onInterfaceWasLoaded.Remove(this, &PlayerInputController::AllWasLoaded);
    EnableInterface();
}

}  // namespace game
