#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
class GameObject;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class ButtonsController;
class SaveController;
class SoundController;
class TweenController;

// The root of the game: lives for the whole run, survives scene loads and hands out the
// shared controllers. A copy in a later scene destroys its own object at once.
class GameController : public engine::Component {
public:
    bool deleteData = false;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Canvas> loadingCanvas;
    engine::Ref<SaveController> saveController;
    engine::Ref<ButtonsController> buttonsController;
    engine::Ref<TweenController> tweenController;
    engine::Ref<AssetsController> assetsController;
    engine::Ref<SoundController> soundController;

    static inline engine::Ref<GameController> current;
    static inline engine::Ref<engine::GameObject> soundHolder;
    static inline bool mainSoundOnScene = false;

    static void Reflect(engine::TypeBuilder<GameController>& t);

    void Awake() override;
    void OnDestroy() override;

    // Each getter recreates a missing piece first (the canvases are looked up by name).
    engine::Canvas* GetCanvas();
    engine::Canvas* GetLoadingCanvas();
    SaveController* GetSaveController();
    ButtonsController* GetButtonsController();
    TweenController* GetTweenController();
    AssetsController* GetAssetsController();
    SoundController* GetSoundController();

    // Nothing given: a log line, and the old canvas stays.
    void SetCanvas(engine::Transform* canvasTransform);
    void SetCanvas(engine::GameObject* canvasObject);
    void SetLoadingCanvas(engine::Transform* canvasTransform);
    // Stores and initialises the first one only.
    void SetSoundController(SoundController* controller);

    // The main canvas is the one of the scene loaded last.
    void ReinitializeEveryScene();

    // Away from the player the progress is saved: a phone may end a background app unasked.
    void OnApplicationFocus(bool focused);

private:
    void SetSaveController(SaveController* controller);
    void SetButtonsController(ButtonsController* controller);
    void SetTweenController(TweenController* controller);
    void SetAssetsController(AssetsController* controller);

    void LoadGame();
    void StartGameController();
    void StartFromAnotherScene();
};

}  // namespace game
