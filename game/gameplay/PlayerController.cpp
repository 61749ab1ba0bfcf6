/*
 * Runs the hero: speed, jumps, special power, coins, achievements and death. Each physics step
 * picks the speed and coin bands from his x, probes the ground, sets the run velocity and only
 * then handles input, because the input step relies on the fresh ground state. Trigger contacts
 * collect coins, switch input on or off, or lead through Die and ExplodePlayer to a delayed
 * PlayerDeath, which computes the score and announces the death. Speed, multiplier, distance and
 * score are shared with other classes through static fields and events.
 */
#include "game/gameplay/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundController.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PlayerChaser.h"
#include "game/gameplay/PlayerInputController.h"
#include "game/services/Analytics.h"
#include "game/services/LeaderboardNames.h"
#include "game/services/SocialHandler.h"
#include "game/shell/GameController.h"
#include "game/shell/GameOptions.h"
#include "game/shell/SaveController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace game {

using engine::GameObject;

namespace {

// The run's two loops.
constexpr const char* kFootstepSound = "FootstepSound";
constexpr const char* kHoverSound = "hoverSound";

// --no-death: how far ahead of the hero the track is looked for, and from how high.
constexpr float kPutBackNearest = 4.0f;
constexpr float kPutBackFarthest = 120.0f;
// From 4 to 120 in steps of 2 this gives at most 59 probes. A floor narrower than the stride can
// fall between two of them.
constexpr float kPutBackStride = 2.0f;
// The ray starts half of this above the hero and is twice this long, so it starts 20 above and
// reaches 60 below that base height.
constexpr float kPutBackDrop = 40.0f;

// One distance goal: key is the settings entry that remembers it was reached, index the number
// handed to the social handler.
struct DistanceAchievement {
    int32_t level;
    float threshold;
    const char* key;
    int index;
};

constexpr std::array<DistanceAchievement, 9> kDistanceAchievements{{
    {1, 500.0f, "achievement_l1_1", 3},
    {1, 1000.0f, "achievement_l1_2", 4},
    {1, 1500.0f, "achievement_l1_3", 5},
    {2, 1000.0f, "achievement_l2_1", 6},
    {2, 1500.0f, "achievement_l2_2", 7},
    {2, 2000.0f, "achievement_l2_3", 8},
    {3, 500.0f, "achievement_l3_1", 9},
    {3, 1000.0f, "achievement_l3_2", 10},
    {3, 1500.0f, "achievement_l3_3", 11},
}};

// Raising OnJump and OnDJump never finds them empty.
void NoCallback() {}

// Row `level` of a table, or null when the table has no such row.
template <class Table>
const typename Table::value_type* RowOf(const Table& table, int32_t level) {
    // The sign is tested before the cast, since a negative level would turn into a huge unsigned
    // index.
    if (level < 0 || static_cast<size_t>(level) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(level)];
}

}  // namespace

PlayerController::PlayerController() {
    OnJump.Add(&NoCallback);
    OnDJump.Add(&NoCallback);
}

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    t.Static("score", &PlayerController::score);
    t.Field("maxSpeed", &PlayerController::maxSpeed);
    t.Field("anim", &PlayerController::anim);
    t.Field("playerRigidbody", &PlayerController::playerRigidbody);
    t.Field("grounded", &PlayerController::grounded);
    t.Field("groundCheckPosition", &PlayerController::groundCheckPosition);
    t.Field("whatIsGround", &PlayerController::whatIsGround);
    t.Field("jumpForce", &PlayerController::jumpForce);
    t.Field("secondJumpForce", &PlayerController::secondJumpForce);
    t.Field("timeWithoutGravity", &PlayerController::timeWithoutGravity);
    t.Field("currentLevel", &PlayerController::currentLevel);
    t.Field("indexForSpeed", &PlayerController::indexForSpeed);
    t.Field("indexForCoinsMultiplicator", &PlayerController::indexForCoinsMultiplicator);
    t.Field("stopChangeSpeed", &PlayerController::stopChangeSpeed);
    t.Field("stopChangeCoinsMultiplicator", &PlayerController::stopChangeCoinsMultiplicator);
    t.Static("coinsMultiplicator", &PlayerController::coinsMultiplicator);
    t.Static("distancePlayerRun", &PlayerController::distancePlayerRun);
    t.Field("saveController", &PlayerController::saveController);
    t.Field("playerSkins", &PlayerController::playerSkins);
    t.Field("playerMaterial", &PlayerController::playerMaterial);
    t.Field("playerInputController", &PlayerController::playerInputController);
    t.Field("socialHandler", &PlayerController::socialHandler);
    t.Field("jetsHolder", &PlayerController::jetsHolder);
    t.Field("jumpPowerPerUpgrade", &PlayerController::jumpPowerPerUpgrade);
    t.Field("doubleJumpPowerPerUpgrade", &PlayerController::doubleJumpPowerPerUpgrade);
    t.Field("specialPowerPerUpgrade", &PlayerController::specialPowerPerUpgrade);
    t.Static("totalTimeForSpecialPower", &PlayerController::totalTimeForSpecialPower);
    t.Field("explodeParticle", &PlayerController::explodeParticle);
    t.Field("specialJetsHolder", &PlayerController::specialJetsHolder);
    t.Field("specialJumpForce", &PlayerController::specialJumpForce);
    t.Field("blockCheckPosition", &PlayerController::blockCheckPosition);
    t.Field("speedAlert", &PlayerController::speedAlert);
    t.Field("doubleJumpActive", &PlayerController::doubleJumpActive);
    t.Field("jumpActive", &PlayerController::jumpActive);
    t.Field("fallHash", &PlayerController::fallHash);
    t.Field("tutorialInput", &PlayerController::tutorialInput);
    t.Field("specialMaxRiseSpeed", &PlayerController::specialMaxRiseSpeed);
    t.Field("specialCeiling", &PlayerController::specialCeiling);
    t.Field("lastGroundY", &PlayerController::lastGroundY);
    t.Field("coinParticle", &PlayerController::coinParticle);
    t.Method("Jump", &PlayerController::Jump);
    t.Method("DoubleJump", &PlayerController::DoubleJump);
    t.Method("ExplodePlayer", &PlayerController::ExplodePlayer);
    t.Method("PlayerDeath", &PlayerController::PlayerDeath);
    t.Method("DisableAllColliders", &PlayerController::DisableAllColliders);
}

void PlayerController::TriggerPlayerDeathEvent() { onPlayerDeath.Raise(); }

void PlayerController::TriggerCoinCollectEvent() { onCoinCollect.Raise(); }

void PlayerController::TriggerDistanceChangeddEvent(float currentDistance) { onDistanceChanged.Raise(currentDistance); }

void PlayerController::TriggerUseSpecialPowerEvent(float value) { onUseSpecialPower.Raise(value); }

void PlayerController::TriggerSpecialButtonActiveEvent(bool value) { onSpecialButtonActive.Raise(value); }

// Looked up on each call and null when there is no game controller, so callers test the result
// before use.
SoundController* PlayerController::Sound() {
    GameController* gc = GameController::current.Get();
    return gc ? gc->GetSoundController() : nullptr;
}

// Skins are numbered from 1 in the save: currentSkin 3 gives element 2 of playerSkins. A value of
// 0, or one past the list, gives null and the material is left as it is. The pointer refers into
// playerSkins, so it holds only while that list is unchanged.
const std::string* PlayerController::ChosenSkin(const SaveController* save) const {
    if (!save) return nullptr;
    const int32_t skin = save->currentSkin - 1;
    if (skin < 0 || static_cast<size_t>(skin) >= playerSkins.size()) return nullptr;
    return &playerSkins[static_cast<size_t>(skin)];
}

void PlayerController::Awake() {
    // The capacity without upgrades; Start sets it again once the bought fuel has been added.
    totalTimeForSpecialPower = timeWithoutGravity;
    // Read while the stage loads, not in its first running frame.
    for (const char* loop : {kFootstepSound, kHoverSound}) SoundController::PreloadSound(loop);
    Analytics::Prepare();
    const engine::SettingsStore* store = engine::SettingsStore::Current();
    // Read once here and used in Start. Without a settings store the tutorial counts as not done.
    tutorialDone_ = store && store->GetInt("tutorial") != 0;
    GameController* gc = GameController::current.Get();
    if (const std::string* skin = ChosenSkin(gc ? gc->GetSaveController() : nullptr); skin && playerMaterial)
        engine::MaterialLibrary::Load(*skin);
}

void PlayerController::Start() {
    speedAlert = GameObject::Find("SpeedAlert");
    if (!speedAlert) speedAlert = engine::SceneManager::Instance().FindAny("SpeedAlert");
    if (speedAlert) speedAlert->SetActive(false);

    GameController* gc = GameController::current.Get();
    if (gc) {
        saveController = gc->GetSaveController();
        socialHandler = SocialHandler::Of(gc);
    }
    playerInputController = gameObject()->AddComponent<PlayerInputController>();
    fallHash = static_cast<int32_t>(engine::Animator::StringToHash("default.Fall"));
    // With the tutorial done, input works from the start. Otherwise it stays off until the hero
    // touches an ActivateInput trigger.
    tutorialInput = tutorialDone_;

    SaveController* save = saveController.Get();
    if (save) currentLevel = save->currentLevel;
    // Indices, stop flags and the static multiplier and distance start afresh, because statics
    // outlive the component and would carry over from the run before.
    indexForCoinsMultiplicator = 0;
    indexForSpeed = 0;
    coinsMultiplicator = 1.0f;
    distancePlayerRun = 0.0f;
    stopChangeSpeed = false;
    stopChangeCoinsMultiplicator = false;

    // A level without a row keeps the maxSpeed the component already had.
    if (const int32_t* start = RowOf(LevelsSettings::speedPlayerStart, currentLevel))
        maxSpeed = static_cast<float>(*start);
    PlayerChaser::maxSpeedForChaser = maxSpeed;

    if (save) {
        // Adds one step per bought upgrade, counting from element 1, so element 0 is not added.
        // With steps {0, 5, 7} and 2 bought, the value grows by 12; buying more than the list
        // holds adds nothing further.
        auto addUpgrades = [](float& value, const std::vector<float>& perLevel, int32_t bought) {
            for (int32_t i = 1; i <= bought && static_cast<size_t>(i) < perLevel.size(); ++i)
                value += perLevel[static_cast<size_t>(i)];
        };
        addUpgrades(jumpForce, jumpPowerPerUpgrade, save->jumpPowerUpgrade);
        addUpgrades(secondJumpForce, doubleJumpPowerPerUpgrade, save->doubleJumpPowerUpgrade);
        addUpgrades(timeWithoutGravity, specialPowerPerUpgrade, save->specialPowerUpgrade);
    }
    // The bar's capacity includes the bought fuel, so it starts full.
    totalTimeForSpecialPower = timeWithoutGravity;

    Analytics::CustomEvent("gameStart", {{"level", currentLevel}});

    if (const std::string* skin = ChosenSkin(save); skin && playerMaterial) playerMaterial->SetMaterial(*skin);

    SetAllActive(jetsHolder, false);
    SetAllActive(specialJetsHolder, false);
    lastGroundY = transform()->position().y;

    if (SoundController* sound = Sound()) {
        sound->AddSpecialSound(GameController::soundHolder.Get(), kFootstepSound);
        sound->AddSpecialPowerSound(GameController::soundHolder.Get(), kHoverSound);
        // The hover loop is added silent; PlayerControl raises its volume while the special power
        // burns.
        sound->SetVolumeOnSpecialPowerSound(0.0f);
    }
}

// The order matters. Bands come first so the velocity uses the current speed, and the ground check
// precedes the input because landing clears the jump flags and the special power works only in the
// air.
void PlayerController::FixedUpdate() {
    TriggerDistanceChangeddEvent(transform()->position().x);
    if (!stopChangeSpeed) EvaluateSpeedBand(transform()->position().x);
    if (!stopChangeCoinsMultiplicator) EvaluateCoinsMultiplicatorBand(transform()->position().x);
    UpdateGroundState();
    UpdateRunVelocity();
    if (PlayerInputController* mapping = playerInputController.Get()) {
        mapping->ReadKeyboard();
        // The keyboard is read even while input is off, but the result is acted on only with input
        // enabled and the hero alive.
        if (tutorialInput && !dead_) PlayerControl(mapping->GetInput());
    }
    SubmitDistanceAchievements(transform()->position().x);
}

// Moves at most one band per step. On level 1 with x = 160 and index 0, the test 0 <= 160 < 150
// fails, so the index becomes 1 and the alert shows 2. The next step finds 150 <= 160 < 300 and
// sets the speed to 9 for the hero and the chaser alike. A level missing from either table changes
// nothing.
void PlayerController::EvaluateSpeedBand(float x) {
    const auto* distances = RowOf(LevelsSettings::speedChangeDistances, currentLevel);
    const auto* values = RowOf(LevelsSettings::speedChangeValues, currentLevel);
    if (!distances || !values) return;
    const auto i = static_cast<size_t>(indexForSpeed);
    if (static_cast<float>((*distances)[i]) <= x && x < static_cast<float>((*distances)[i + 1])) {
        maxSpeed = (*values)[i];
        PlayerChaser::maxSpeedForChaser = (*values)[i];
    } else {
        ++indexForSpeed;
        if (GameObject* alert = speedAlert.Get()) {
            alert->SetActive(true);
            // Players see bands counted from 1, while the index counts from 0.
            if (auto* text = alert->GetComponentInChildren<engine::Text>()) text->text = std::to_string(indexForSpeed + 1);
        }
    }
    // The band test reads column i + 1, so evaluation has to end once the index reaches 11, the
    // last column.
    if (indexForSpeed >= LevelsSettings::kColumns - 1) stopChangeSpeed = true;
}

// Works like the speed bands, with its own index and no alert. On level 3 at x = 200 the index
// settles at 1 and each coin then counts 4.
void PlayerController::EvaluateCoinsMultiplicatorBand(float x) {
    const auto* distances = RowOf(LevelsSettings::coinsMultiplicatorChangeDistances, currentLevel);
    const auto* values = RowOf(LevelsSettings::coinsMultiplicatorValues, currentLevel);
    if (!distances || !values) return;
    const auto i = static_cast<size_t>(indexForCoinsMultiplicator);
    if (static_cast<float>((*distances)[i]) <= x && x < static_cast<float>((*distances)[i + 1]))
        coinsMultiplicator = (*values)[i];
    else
        ++indexForCoinsMultiplicator;
    // Same limit as for speed: with index 11 the test would read past the row.
    if (indexForCoinsMultiplicator >= LevelsSettings::kColumns - 1) stopChangeCoinsMultiplicator = true;
}

// Refreshes grounded and everything that hangs on it. Landing clears both jump flags, which is
// what allows the next jump; the footstep loop is audible only on the ground, and the special
// button can be pressed only in the air.
void PlayerController::UpdateGroundState() {
    grounded = IsGrounded();
    SetAnimBool(kGrounded, grounded);
    engine::Button* special = nullptr;
    static const std::string kSpecialButton = "SpecialButton_InGameInterface";
    if (GameObject* obj = GameObject::Find(kSpecialButton, specialButtonFound_))
        special = obj->GetComponent<engine::Button>();
    // The dead hero's step goes on, his loops stay silent.
    SoundController* sound = dead_ ? nullptr : Sound();
    if (grounded) {
        // Remembered as the base height from which SpecialLift measures the climb, so it follows
        // the last ground touched.
        lastGroundY = transform()->position().y;
        SetAnimBool(kJump, false);
        SetAnimBool(kDoubleJump, false);
        doubleJumpActive = false;
        jumpActive = false;
        if (sound) sound->SetVolumeOnSpecialSound(1.0f);
        if (special) special->interactable = false;
    } else {
        if (special) special->interactable = true;
        if (sound) sound->SetVolumeOnSpecialSound(0.0f);
    }
}

// Sets the x velocity on every step, so whatever slowed or stopped the hero is undone as soon as
// the way is free.
void PlayerController::UpdateRunVelocity() {
    engine::Rigidbody* body = playerRigidbody.Get();
    if (IsBlocked()) {
        SetAnimBool(kBlocked, true);
        if (SoundController* sound = Sound(); sound && !dead_) sound->SetVolumeOnSpecialSound(0.0f);
        if (body) {
            glm::vec3 v = body->velocity();
            // Only the forward motion is stopped. The y velocity is kept, so a blocked hero can
            // still fall, or jump over the obstacle.
            v.x = 0.0f;
            body->SetVelocity(v);
        }
        return;
    }
    if (body) {
        glm::vec3 v = body->velocity();
        v.x = maxSpeed;
        body->SetVelocity(v);
    }
    SetAnimBool(kBlocked, false);
}

// Submits each distance goal of the current level once and notes it in the settings store. On
// level 2 at x = 1200 only the 1000 goal qualifies. The bits in achievementsHeld_ spare a store
// lookup on each physics step for goals already settled.
void PlayerController::SubmitDistanceAchievements(float x) {
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (!store) return;
    // The bits mirror the store, so they are dropped when the store is another one or has been
    // changed elsewhere, for example by a reset of progress.
    if (store != achievementsStore_ || store->changeCount() != achievementsSeenAt_) achievementsHeld_ = 0;
    for (size_t i = 0; i < kDistanceAchievements.size(); ++i) {
        const DistanceAchievement& a = kDistanceAchievements[i];
        const uint32_t bit = 1u << i;
        if (a.level != currentLevel || !(x > a.threshold) || (achievementsHeld_ & bit)) continue;
        if (store->GetInt(a.key) != 1) {
            if (SocialHandler* social = socialHandler.Get()) social->SubmitAchiev(a.index);
            // Written even when no social handler exists, so the goal is then marked without
            // having been submitted.
            store->SetInt(a.key, 1);
        }
        achievementsHeld_ |= bit;
    }
    achievementsStore_ = store;
    // Taken after the loop, so the writes made above do not look like an outside change on the
    // next step.
    achievementsSeenAt_ = store->changeCount();
}

// Casts a short line straight down from the check point, or from the hero's own origin if none is
// assigned, against the whatIsGround layers only.
bool PlayerController::IsGrounded() const {
    const engine::Transform* origin = groundCheckPosition ? groundCheckPosition.Get() : transform();
    const glm::vec3 from = origin->position();
    return engine::Physics::Linecast(from, from - glm::vec3(0.0f, kGroundCheckDepth, 0.0f), whatIsGround);
}

// Casts forward along x against the same layers as the ground check, so anything that can be stood
// on can also block.
bool PlayerController::IsBlocked() const {
    const engine::Transform* origin = blockCheckPosition ? blockCheckPosition.Get() : transform();
    const glm::vec3 from = origin->position();
    return engine::Physics::Linecast(from, from + glm::vec3(kBlockCheckReach, 0.0f, 0.0f), whatIsGround);
}

// Turns one step's input into jumps and special power. Input comes by reference because a press is
// consumed here: the first starts a jump, the next a double jump.
void PlayerController::PlayerControl(UserInput& input) {
    const int32_t state = anim ? static_cast<int32_t>(anim->GetCurrentStateFullPathHash()) : 0;
    if (input.jump) {
        if (!jumpActive) {
            // Cleared before jumping; otherwise the same press would still be set on the next step
            // and trigger the double jump at once.
            input.jump = false;
            Jump();
        } else if (!doubleJumpActive) {
            input.jump = false;
            DoubleJump();
        }
    }
    // The double jump's jets go out once the animator enters its fall state.
    if (state == fallHash) SetAllActive(jetsHolder, false);

    SoundController* sound = Sound();
    // Needs the button held, fuel left and no ground underfoot. The fuel is counted in seconds,
    // and the last step can take it slightly below zero, after which this test fails.
    if (input.special && timeWithoutGravity > 0.0f && !grounded) {
        timeWithoutGravity -= engine::Time::deltaTime();
        TriggerUseSpecialPowerEvent(timeWithoutGravity);
        if (engine::Rigidbody* body = playerRigidbody.Get()) {
            // The lift depends on the climb since the last ground and on the current rise speed,
            // so it is worked out anew each step.
            const float lift = SpecialLift(transform()->position().y - lastGroundY, body->velocity().y);
            body->AddForce({0.0f, lift, 0.0f}, engine::ForceMode::Force);
        }
        SetAllActive(jetsHolder, false);
        SetAllActive(specialJetsHolder, true);
        if (sound) sound->SetVolumeOnSpecialPowerSound(1.0f);
        // Leaves before the lines below, which mute the hover loop and hide the special jets when
        // the power is not in use.
        return;
    }
    if (sound) sound->SetVolumeOnSpecialPowerSound(0.0f);
    SetAllActive(specialJetsHolder, false);
}

// Limits how fast and how high the special power can carry the hero. At or above the maximum rise
// speed there is no lift; otherwise it fades evenly with height. With a ceiling of 10, a height of
// 2.5 gives 75 percent of the force and 10 or more gives none, while below the last ground the
// full force applies. Zero or less in either setting turns that limit off.
float PlayerController::SpecialLift(float heightAboveGround, float riseSpeed) const {
    if (specialMaxRiseSpeed > 0.0f && riseSpeed >= specialMaxRiseSpeed) return 0.0f;
    if (specialCeiling <= 0.0f) return specialJumpForce;
    return specialJumpForce * std::clamp(1.0f - heightAboveGround / specialCeiling, 0.0f, 1.0f);
}

void PlayerController::Jump() {
    // Reflect also exposes this method by name, so it guards itself instead of relying on the
    // check in PlayerControl.
    if (jumpActive) return;
    jumpActive = true;
    SetAnimBool(kJump, true);
    if (SoundController* sound = Sound()) sound->AddFxSound(GameController::soundHolder.Get(), "JumpSound");
    if (engine::Rigidbody* body = playerRigidbody.Get())
        body->AddForce({0.0f, jumpForce * kJumpFactor, 0.0f}, engine::ForceMode::Force);
    OnJump.Raise();
}

// Unlike the first jump, this one wipes the old velocity before pushing, so it rises equally well
// from a climb or a fall.
void PlayerController::DoubleJump() {
    if (doubleJumpActive) return;
    doubleJumpActive = true;
    SetAnimBool(kDoubleJump, true);
    if (SoundController* sound = Sound()) sound->AddFxSound(GameController::soundHolder.Get(), "DJumpSound");
    SetAllActive(jetsHolder, true);
    engine::Rigidbody* body = playerRigidbody.Get();
    // Clears x as well; UpdateRunVelocity restores the run speed on the next step. The force must
    // come after this line.
    if (body) body->SetVelocity(glm::vec3(0.0f));
    OnDJump.Raise();
    if (body)
        body->AddForce({0.0f, secondJumpForce * kDoubleJumpFactor, 0.0f}, engine::ForceMode::Force);
}

// Sorts contacts by the other object's tag. Deadly ones end the run, coins add to the total, and
// two tags switch the input on and off for the tutorial.
void PlayerController::OnTriggerEnter(engine::Collider& other) {
    GameObject* obj = other.gameObject();
    const bool deadly = obj->CompareTag("Elice") || obj->CompareTag("DeathZone") || obj->CompareTag("PlayerChaser");
    // Tested before any tag is handled, so with noDeath a deadly contact neither submits an
    // achievement nor starts the death sequence.
    if (deadly && GameOptions::Current().noDeath) {
        PutBackOnTrack();
        return;
    }

    if (obj->CompareTag("Elice")) {
        if (SocialHandler* social = socialHandler.Get()) social->SubmitAchiev(14);
        Die();
    }
    if (obj->CompareTag("DeathZone")) Die();
    if (obj->CompareTag("Coin")) {
        // The sparkle only matters when drawn.
        if (engine::Engine::Get().renderEnabled && !coinParticle.empty()) {
            if (GameObject* sparkle = engine::SceneManager::Instance().Instantiate(coinParticle))
                sparkle->transform().SetPosition(obj->transform().position());
        }
        engine::Engine::Get().Destroy(obj);
        // Adds the current band's multiplier, not 1, and does so before the event so that
        // listeners read the new total.
        LevelController::coinsPerLevel += coinsMultiplicator;
        TriggerCoinCollectEvent();
        if (SoundController* sound = Sound()) sound->AddFxSound(GameController::soundHolder.Get(), "CoinCollect");
    }
    if (obj->CompareTag("PlayerChaser")) Die();
    if (obj->CompareTag("ActivateInput")) tutorialInput = true;
    if (obj->CompareTag("DeactivateInput")) tutorialInput = false;
}

// Begins the death sequence. The dead_ flag shuts off input and keeps the later physics steps from
// turning the footstep loop up again. PlayerDeath runs two seconds later and needs the distance
// stored here.
void PlayerController::Die() {
    dead_ = true;
    SetAllActive(jetsHolder, false);
    SetAllActive(specialJetsHolder, false);
    SilenceLoops();
    ExplodePlayer();
    // A kinematic body is no longer moved by forces or gravity, so the remains stay where the hero
    // died.
    if (engine::Rigidbody* body = playerRigidbody.Get()) body->SetKinematic(true);
    distancePlayerRun = transform()->position().x;
}

// Instead of dying: onto the first floor ahead, running, as if he had made the jump.
void PlayerController::PutBackOnTrack() {
    const glm::vec3 p = transform()->position();
    // The feet's height above the transform's origin.
    float feet = 0.0f;
    if (const auto* capsule = gameObject()->GetComponent<engine::CapsuleCollider>()) {
        const float scale = transform()->lossyScale().y;
        // Usually zero or negative. A capsule centred on the origin with height 2 and scale 1
        // gives -1, so the origin has to be placed 1 above the floor.
        feet = (capsule->center().y - capsule->height() * 0.5f) * scale;
    }
    // Measured from at least 0, so a hero who has fallen to y = -5 still gets a ray that starts at
    // 20 and can hit the floor he fell from.
    const float top = std::max(p.y, 0.0f) + kPutBackDrop * 0.5f;
    for (float ahead = kPutBackNearest; ahead <= kPutBackFarthest; ahead += kPutBackStride) {
        engine::RaycastHit hit;
        const glm::vec3 from{p.x + ahead, top, p.z};
        if (!engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, kPutBackDrop * 2.0f, whatIsGround, &hit)) continue;
        // Walls and steep slopes are passed over: an upward part of 0.7 corresponds to a tilt of
        // about 45 degrees.
        if (hit.normal.y < 0.7f) continue;
        // Subtracting the feet offset puts the capsule's bottom on the floor, and the extra 0.05
        // keeps it from starting inside it. Depth z stays unchanged.
        transform()->SetPosition({from.x, hit.point.y - feet + 0.05f, p.z});
        // Replaces the whole velocity, so the speed of the fall does not carry over to the new
        // spot.
        if (engine::Rigidbody* body = playerRigidbody.Get()) body->SetVelocity({maxSpeed, 0.0f, 0.0f});
        ++putBackCount;
        return;
    }
    engine::Log::Warning("no-death: no floor within {} ahead of x={:.1f}", kPutBackFarthest, p.x);
}

// Plays the sound and effect, hides the model and turns off the colliders so that the body touches
// nothing more. The end of the run is delayed to leave time for the effect to show.
void PlayerController::ExplodePlayer() {
    if (SoundController* sound = Sound()) sound->AddFxSound(GameController::soundHolder.Get(), "DeathSound");
    if (!explodeParticle.empty()) {
        if (GameObject* effect = engine::SceneManager::Instance().Instantiate(explodeParticle)) {
            effect->transform().SetPosition(transform()->position());
            // The quaternion takes w first, so this is the identity: the effect stands upright
            // whatever the hero's rotation.
            effect->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
    if (playerMaterial) playerMaterial->gameObject()->SetActive(false);
    DisableAllColliders();
    // The string has to match the name registered in Reflect, so renaming the method means
    // changing both.
    Invoke("PlayerDeath", 2.0f);
}

// Closes the run: computes the score, submits it, reports the event and then announces the death.
// The announcement comes last so that its listeners find the score already set.
void PlayerController::PlayerDeath() {
    const float total = distancePlayerRun + std::floor(LevelController::coinsPerLevel);
    // Half of distance plus whole coins, rounded down. A distance of 1234.5 with 301.7 coins gives
    // 1535.5, cut to 1535, and a score of 767.
    score = static_cast<int64_t>(total) / 2;
    if (SocialHandler* social = socialHandler.Get()) social->SubmitScore(score, LeaderboardNames::best_score);
    Analytics::CustomEvent("gameOver",
                           {{"coinsCollected", LevelController::coinsPerLevel}, {"distance", distancePlayerRun}});
    TriggerPlayerDeathEvent();
}

void PlayerController::DisableAllColliders() {
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) c->SetEnabled(false);
}

// The loops were attached to the shared sound holder, not to the hero, so they are muted here in
// case he goes away without dying.
void PlayerController::OnDestroy() { SilenceLoops(); }

void PlayerController::SilenceLoops() {
    if (SoundController* sound = Sound()) {
        sound->SetVolumeOnSpecialSound(0.0f);
        sound->SetVolumeOnSpecialPowerSound(0.0f);
    }
}

// The names are indexed by AnimBool, so their order must follow that enum. Each flag passes its
// own hint slot to the animator, and without an animator the call does nothing.
void PlayerController::SetAnimBool(AnimBool which, bool value) {
    static constexpr std::array<std::string_view, kAnimBools> kNames{"Grounded", "Jump", "DoubleJump", "Blocked"};
    if (engine::Animator* a = anim.Get()) a->SetBool(kNames[which], value, animBoolHints_[which]);
}

// Empty or expired references are skipped, so a partly filled list is fine.
void PlayerController::SetAllActive(const std::vector<engine::Ref<GameObject>>& objects, bool value) {
    for (const auto& obj : objects)
        if (GameObject* g = obj.Get()) g->SetActive(value);
}

}  // namespace game
