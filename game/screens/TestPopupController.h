#pragma once

#include "game/screens/GenericPopup.h"

namespace game {

// A plain popup for trying the framework: its close button closes it.
class TestPopupController : public GenericPopup {
public:
    void PerformClickActions(engine::GameObject* button) override;
};

}  // namespace game
