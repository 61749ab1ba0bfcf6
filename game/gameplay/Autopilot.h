#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;
struct UserInput;

// Plays a run through the same input flags a player sets (--autoplay). After every physics
// step it plays the hero's next second or so forward with line casts against his ground
// layers, once for each of a few plans (keep running; tap now or a little later; a second tap
// after it; burn the jets while falling), and keeps this step's part of the best plan: a plan
// that falls into a deadly volume, or stays blocked, loses to one that lands.
class Autopilot : public engine::Component {
public:
    // Physics steps each plan is played forward.
    int horizonSteps = 110;
    // Room kept around deadly volumes (the helicopters bob up and down).
    float deadlyMargin = 0.6f;
    // Physics steps without progress on the ground before the autopilot taps to get free.
    int stuckSteps = 15;

    static void Reflect(engine::TypeBuilder<Autopilot>& t);

    void FixedUpdate() override;
    void Update() override;

    // Puts an autopilot on the hero of every game scene that loads.
    static void Install();

    // One course of action from now on; step numbers count physics steps from the next one.
    struct Plan {
        int firstTap = -1;
        int secondTap = -1;
        bool glide = false;
    };
    // What a plan comes to.
    struct Outcome {
        bool dead = false;
        int deathStep = 0;
        bool landed = false;
        int blockedSteps = 0;
        float clearance = 1.0e9f;
        int taps = 0;
        int burnSteps = 0;
        float score = 0.0f;
    };
    // The best plan from the hero's present state, with what it comes to.
    Plan Choose(Outcome* outcome = nullptr);
    Outcome Simulate(const Plan& plan) const;

private:
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
    };
    struct Model;

    static void OnSceneLoaded(const std::string& scene);
    PlayerController* Hero() const;
    UserInput* Input() const;
    bool Prepare(Model& m) const;
    Outcome Simulate(const Plan& plan, const Model& m) const;
    void CollectDeadly(float fromX, float toX);
    void Decide();
    // Writes where the run ended, and by what, to the log.
    void ReportEnd();

    std::vector<engine::Ref<engine::GameObject>> deadlyObjects_;
    int64_t collectedAt_ = -1;
    std::vector<Box> deadly_;
    int64_t steps_ = 0;
    int64_t decidedAt_ = -1;
    float lastX_ = 0.0f;
    int stillSteps_ = 0;
    bool ended_ = false;
};

}  // namespace game
