#pragma once

#include "game/screens/GenericPopup.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class SoundController;

// The settings popup over the title screen: close, and switches for effects, music and the
// analytics opt-out. The sound switches keep their state in the settings store under "fxOn"
// and "musicOn" (absent: on).
class SettingsPopupController : public GenericPopup {
public:
    void Start() override;
    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "CloseButton_SettingsPopup"; }

    // Brings the sound controller to the stored switch states (a launch starts with both on).
    static void ApplyStoredSoundStates(SoundController* sound);

private:
    void ToggleFx();
    void ToggleMusic();
    void ToggleAnalytics();
    void RefreshToggles();
    void ShowToggle(const char* name, bool on);
};

}  // namespace game
