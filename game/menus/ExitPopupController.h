#pragma once

#include "game/screens/GenericPopup.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// Asks before quitting: yes ends the application, no closes the popup.
class ExitPopupController : public GenericPopup {
public:
    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "NoButton_ExitPopup"; }
};

}  // namespace game
