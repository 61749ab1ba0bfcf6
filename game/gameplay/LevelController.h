#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class AssetsController;
class SaveController;
class SocialHandler;

// The controller of one run: counts its coins and, when the hero's death is announced,
// banks them, stops the follow camera and opens the game-over popup. A second controller
// stays inert while the first one lives.
class LevelController : public engine::Component {
public:
    engine::Ref<engine::GameObject> mainCamera;
    static inline float coinsPerLevel = 0.0f;
    static inline engine::Ref<LevelController> instance;
    engine::Ref<SaveController> saveController;
    engine::Ref<AssetsController> assetsController;
    engine::Ref<SocialHandler> socialHandler;
    engine::Ref<engine::GameObject> inGameInterface;

    static void Reflect(engine::TypeBuilder<LevelController>& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GameOver();
    void PauseGame();
    void ResumeGame();

private:
    engine::Routine SetUp();
    void StopFollowCamera();
};

}  // namespace game
