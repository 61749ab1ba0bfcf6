#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class AudioSource;
class Collider;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;

// A tutorial stop on the ground: holds the hero and the chaser and shows the jump hint
// until any touch or the hero's jump.
class JumpTutorial : public engine::Component {
public:
    engine::Ref<engine::GameObject> jumpTutorialPanel;
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::GameObject> playerChaser;
    bool triggered = false;
    std::vector<engine::Ref<engine::AudioSource>> audio;

    static void Reflect(engine::TypeBuilder<JumpTutorial>& t);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    void OnJumpDetected();
};

}  // namespace game
