#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;
struct UserInput;

// Plays a run through the same input flags a player sets (--autoplay): looks ahead along the
// track with line casts and jumps over gaps and obstacles, double-jumps and burns the jets
// when the landing ahead is missing, and answers the tutorials.
class Autopilot : public engine::Component {
public:
    // Seconds of run ahead at which a missing floor triggers the jump.
    float edgeLookAhead = 0.12f;
    // Seconds of run ahead at which an obstacle triggers the jump.
    float obstacleLookAhead = 0.25f;
    // Seconds of run ahead where a landing is looked for while airborne.
    float landingLookAhead = 0.3f;
    // How far below the hero a floor still counts.
    float floorDepth = 6.0f;
    // Physics steps without progress before the autopilot taps to get free.
    int stuckSteps = 15;
    // Physics steps after a tap before the next one.
    int jumpCooldownSteps = 8;

    static void Reflect(engine::TypeBuilder<Autopilot>& t);

    void FixedUpdate() override;
    void Update() override;

    // Puts an autopilot on the hero of every game scene that loads.
    static void Install();

private:
    static void OnSceneLoaded(const std::string& scene);
    bool FloorAt(const PlayerController& hero, float x, float fromY) const;
    bool ObstacleAhead(const PlayerController& hero, float reach) const;
    bool PropellerAhead(const PlayerController& hero, float reach) const;
    UserInput* Input() const;

    float lastX_ = 0.0f;
    int stillSteps_ = 0;
    int cooldown_ = 0;
};

}  // namespace game
