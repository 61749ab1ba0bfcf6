#pragma once

#include "engine/core/Object.h"
#include "game/screens/GenericInterfaceController.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// The run's HUD, the screen "InGame": distance, coins, coin multiplier and the fuel bar,
// redrawn from the hero's events only. Its pause button stops time and opens the pause popup.
class InGameController : public GenericInterfaceController {
public:
    engine::Ref<engine::Text> distanceRunText;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::Text> coinsMultiplicatorText;
    engine::Ref<engine::RectTransform> specialPowerBar;
    engine::Ref<engine::Button> specialButton;

    static void Reflect(engine::TypeBuilder<InGameController>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void HandleonCoinCollect();
    // A short swell of the coin counter on a pickup, when the HUD is drawn.
    void PopCoinCounter();
    void HandleonDistanceChanged(float currentDistance);
    // value: the fuel left, in seconds.
    void UpdateSpecialPowerBar(float value);
    void UpdateSpecialButtonActive(bool value);
    void PerformClickActions(engine::GameObject* button) override;
    // A run never goes on while the app is away (it may have gone during a load or a resume).
    void Update() override;
    // Away from the player, a run pauses as with the pause button.
    void OnApplicationFocus(bool focused);
    std::string BackButtonName() const override { return "PauseButton_InGame"; }

private:
    // The number a text was last given and what it then read.
    struct Shown {
        bool valid = false;
        float value = 0.0f;
        std::string text;
    };
    static void Show(engine::Text* text, const char* prefix, float value, Shown& shown);

    Shown shownMultiplicator_;
    Shown shownDistance_;
};

}  // namespace game
