#pragma once

#include "game/screens/GenericPopup.h"

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// The popup over the paused run: resume (once the popup has slid away), restart the level
// or leave for the upgrade shop.
class PausePopupController : public GenericPopup {
public:
    static void Reflect(engine::TypeBuilder<PausePopupController>& t);

    void PerformClickActions(engine::GameObject* button) override;
    void ResumeGameEvent(engine::GameObject* obj);
};

}  // namespace game
