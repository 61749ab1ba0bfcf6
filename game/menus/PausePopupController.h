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
    // The time scale the pause found (0 while a lesson holds the game); resume gives it back.
    static inline float timeScaleAtPause = 1.0f;

    static void Reflect(engine::TypeBuilder<PausePopupController>& t);

    // Stops the run for the popup: time scale 0, and the hero takes no keys or touches.
    static void HoldRun();

    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "ResumeButton_PausePopup"; }
    void ResumeGameEvent(engine::GameObject* obj);
};

}  // namespace game
