#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class GameObject;
class MeshRenderer;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerInputController;
class SaveController;
class SocialHandler;
class SoundController;
struct UserInput;

// The callback types of the hero's static events.
using PlayerDeath = engine::Event<>;
using CoinCollect = engine::Event<>;
// The hero's x position.
using DistanceChanged = engine::Event<float>;
// The fuel left after this step's burn.
using UseSpecialPower = engine::Event<float>;
using SpecialButtonActive = engine::Event<bool>;

// The hero of a run: runs to +x at the band speed, jumps, double-jumps, burns the jets'
// fuel, picks up coins and dies on deadly contacts. Acts in every physics step.
class PlayerController : public engine::Component {
public:
    static inline game::PlayerDeath onPlayerDeath;
    static inline CoinCollect onCoinCollect;
    static inline DistanceChanged onDistanceChanged;
    static inline UseSpecialPower onUseSpecialPower;
    static inline SpecialButtonActive onSpecialButtonActive;
    static inline int64_t score = 0;
    // The hero's own casts and jump factors (the autopilot plays him forward with them).
    static constexpr float kGroundCheckDepth = 1.0f;
    static constexpr float kBlockCheckReach = 0.6f;
    static constexpr float kJumpFactor = 1.1f;
    static constexpr float kDoubleJumpFactor = 1.4f;
    // Times a deadly contact put the hero back on the track ahead (--no-death).
    static inline int64_t putBackCount = 0;
    float maxSpeed = 10.0f;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Rigidbody> playerRigidbody;
    bool grounded = false;
    engine::Ref<engine::Transform> groundCheckPosition;
    uint32_t whatIsGround = 0;
    float jumpForce = 600.0f;
    float secondJumpForce = 1000.0f;
    float timeWithoutGravity = 1.5f;
    int32_t currentLevel = 1;
    int32_t indexForSpeed = 0;
    int32_t indexForCoinsMultiplicator = 0;
    bool stopChangeSpeed = false;
    bool stopChangeCoinsMultiplicator = false;
    static inline float coinsMultiplicator = 1.0f;
    static inline float distancePlayerRun = 0.0f;
    engine::Ref<SaveController> saveController;
    // Material paths, skin n at index n - 1.
    std::vector<std::string> playerSkins;
    engine::Ref<engine::MeshRenderer> playerMaterial;
    engine::Ref<PlayerInputController> playerInputController;
    engine::Ref<SocialHandler> socialHandler;
    std::vector<engine::Ref<engine::GameObject>> jetsHolder;
    std::vector<float> jumpPowerPerUpgrade;
    std::vector<float> doubleJumpPowerPerUpgrade;
    std::vector<float> specialPowerPerUpgrade;
    static inline float totalTimeForSpecialPower = 0.0f;
    engine::TemplateRef explodeParticle;
    std::vector<engine::Ref<engine::GameObject>> specialJetsHolder;
    float specialJumpForce = 0.0f;
    engine::Ref<engine::Transform> blockCheckPosition;
    engine::Ref<engine::GameObject> speedAlert;
    bool doubleJumpActive = false;
    bool jumpActive = false;
    int32_t fallHash = 0;
    bool tutorialInput = false;
    // The jets give no push while the hero rises faster than this (0: no cap).
    float specialMaxRiseSpeed = 0.0f;
    // Height above the ground he last stood on at which the jets' lift has faded to nothing
    // (0: it never fades).
    float specialCeiling = 0.0f;
    // Height of the feet on the ground he last stood on.
    float lastGroundY = 0.0f;
    // Instantiated where a coin is picked up, when the run is drawn.
    engine::TemplateRef coinParticle;
    engine::Event<> OnJump;
    engine::Event<> OnDJump;

    PlayerController();
    static void Reflect(engine::TypeBuilder<PlayerController>& t);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // No run on screen: the footsteps and the jets fall silent.
    void OnDestroy() override;

    static void TriggerPlayerDeathEvent();
    static void TriggerCoinCollectEvent();
    static void TriggerDistanceChangeddEvent(float currentDistance);
    static void TriggerUseSpecialPowerEvent(float value);
    static void TriggerSpecialButtonActiveEvent(bool value);

    // The jets' upward force this step, at a height above the last ground and a rise speed.
    float SpecialLift(float heightAboveGround, float riseSpeed) const;

    bool IsGrounded() const;
    bool IsBlocked() const;
    void PlayerControl(UserInput& input);
    void Jump();
    void DoubleJump();
    void ExplodePlayer();
    void PlayerDeath();
    void DisableAllColliders();

private:
    void EvaluateSpeedBand(float x);
    void EvaluateCoinsMultiplicatorBand(float x);
    void UpdateGroundState();
    void UpdateRunVelocity();
    void SubmitDistanceAchievements(float x);
    void Die();
    void SilenceLoops();
    void PutBackOnTrack();
    // The animator parameters the hero sets, and where each was last found.
    enum AnimBool { kGrounded, kJump, kDoubleJump, kBlocked, kAnimBools };
    void SetAnimBool(AnimBool which, bool value);
    static void SetAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool value);
    static SoundController* Sound();
    // The material of the skin the save has chosen, or null.
    const std::string* ChosenSkin(const SaveController* save) const;

    // The "tutorial" setting, read while the stage loads.
    bool tutorialDone_ = false;
    // From the death on he takes no input and keeps his loops silent.
    bool dead_ = false;
    engine::Ref<engine::GameObject> specialButtonFound_;
    // Distance achievements the store already held, as of the store's change count.
    const void* achievementsStore_ = nullptr;
    uint64_t achievementsSeenAt_ = 0;
    uint32_t achievementsHeld_ = 0;
    std::array<int, kAnimBools> animBoolHints_{-1, -1, -1, -1};
};

}  // namespace game
