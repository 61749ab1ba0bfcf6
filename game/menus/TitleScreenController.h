#pragma once

#include "engine/core/Object.h"
#include "game/screens/GenericInterfaceController.h"

namespace engine {
class CanvasGroup;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class SaveController;

// The first screen: advertising consent on the first launch, rate and like links (each
// usable once), settings, play (to the upgrade shop) and exit.
class TitleScreenController : public GenericInterfaceController {
private:
    engine::Ref<SaveController> saveController;

public:
    // Shown and hidden through its alpha, interactable and blocks-raycasts settings.
    engine::Ref<engine::CanvasGroup> consentPanel;

    static void Reflect(engine::TypeBuilder<TitleScreenController>& t);

    void Awake() override;
    void Start() override;

    void ShowConsentPanel();
    void HideConsentPanel();
    // Bound in the layout to the consent panel's answers: true refuses personalised
    // adverts, false accepts them.
    void SetConsent(bool consent);
    // Bound in the layout to the privacy-policy link.
    void PrivacyPolicyButton();

    void PerformClickActions(engine::GameObject* button) override;
    std::string BackButtonName() const override { return "BackButton_TitleScreen"; }

private:
    void Rate(engine::GameObject* button);
    void Like(engine::GameObject* button);
    void SetConsentPanel(bool shown);
};

}  // namespace game
