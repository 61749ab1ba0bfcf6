#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;

// A tutorial stop in the air: hangs the hero where he is, holds the chaser and shows the
// double-jump hint until any touch or the hero's double jump.
class DJumpTutorial : public engine::Component {
public:
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::GameObject> playerChaser;
    engine::Ref<engine::GameObject> dJumpTutorialPanel;
    bool triggered = false;

    static void Reflect(engine::TypeBuilder<DJumpTutorial>& t);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void OnJumpDetected();
};

}  // namespace game
