#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/screens/InterfacesName.h"
#include "game/screens/PopupNames.h"
#include "game/screens/SceneNames.h"

#include <string>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class GenericInterfaceController;
class GenericPopup;
class LoadingAnimationManager;
class SaveController;

// Changes scenes and screens behind the loading cover and opens popups over the current
// screen. Each internal step subscribes the next one to the cover's events and removes
// itself when it runs, so every subscription serves one load.
class AssetsController : public engine::Component {
public:
    using MiddleTransitionReached = engine::Event<>;
    using InterfaceWasLoaded = engine::Event<InterfacesName>;
    // The screen that opened the popup.
    using PopupWasClosed = engine::Event<engine::GameObject*>;

    static inline bool isLoading = false;
    static inline engine::Ref<GenericInterfaceController> currentInterface;
    engine::Ref<LoadingAnimationManager> loadingAnimation;
    std::string levelToLoad;
    InterfacesName interfaceToLoad = InterfacesName::TitleScreen;
    engine::Ref<engine::GameObject> interfaceToDestroy;
    engine::Ref<SaveController> saveController;
    bool loadInterface = false;
    bool continueTransition = false;
    MiddleTransitionReached onMiddleTransitionReached;
    InterfaceWasLoaded onInterfaceWasLoaded;
    PopupWasClosed onPopupWasClosed;

    static void Reflect(engine::TypeBuilder<AssetsController>& t);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void TriggerMiddleTransitionReachedEvent();
    void TriggerInterfaceWasLoadedEvent(InterfacesName currentLoadedScreen);
    void TriggerPopupWasClosedEvent(engine::GameObject* parent);

    void LoadNewScene(SceneNames scene, bool autoTransition);
    void LoadPopup(PopupNames popUp, engine::GameObject* lastInterface);
    void LoadNewInterface(InterfacesName screen, engine::GameObject* _interfaceToDestroy, bool autotransition);
    void LoadInterface(InterfacesName screen, engine::GameObject* _interfaceToDestroy, bool autotransition);
    void LoadInterfaceInNewScene(SceneNames scene, InterfacesName screen, bool autotransition);
    void ContinueLevelTransition();

    // The popup drawn over the others on the main canvas (one sliding in or out counts);
    // nullptr when there is none.
    static GenericPopup* TopPopup();

private:
    void BeginLoadingInterfaceProcess();
    void ContinueInterfaceTransition();
    void LoadingInterfaceComplete();
    void BeginLoadingLevelProcess();
    void OnLevelFinishedLoading(const std::string& scene);
    void LoadingLevelComplete();

    LoadingAnimationManager* Cover();
    void SetMainCanvasInteractable(bool value);
    void ReleaseUnusedAssets();

    // The requested scene did not exist: the old screen gets its input back at the end.
    bool sceneMissing_ = false;
};

}  // namespace game
