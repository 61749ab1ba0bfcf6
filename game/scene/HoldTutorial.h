#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerInputController;

// A tutorial stop that pauses the game and shows the hold hint; the special input answers
// it (after a short real-time wait) and marks the tutorial as finished.
class HoldTutorial : public engine::Component {
public:
    engine::Ref<PlayerInputController> pic;
    engine::Ref<engine::GameObject> holdTutorialPanel;
    // The hint accepts the answer.
    bool triggered = false;

    static void Reflect(engine::TypeBuilder<HoldTutorial>& t);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine TriggerActiveTutorial();
    void FindInput();
};

}  // namespace game
