#pragma once

#include "game/screens/GenericInterfaceController.h"
#include "game/screens/SceneNames.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

// A plain screen for trying the framework: one button opens the settings popup, the other
// goes to nextScene.
class TestScreenController : public GenericInterfaceController {
public:
    SceneNames nextScene = SceneNames::Upgrade;

    static void Reflect(engine::TypeBuilder<TestScreenController>& t);

    void PerformClickActions(engine::GameObject* button) override;
};

}  // namespace game
