#pragma once

#include "engine/anim/AnimClip.h"
#include "engine/anim/AnimStateMachine.h"
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class T> class TypeBuilder;

// A state machine on bool parameters whose states pose the object's child transforms ("bones",
// by child path) from keyframed clips, cross-fading on every state change. The data comes from
// the fields, or from a controller file (assets/<controller>.json, an object of the same fields).
class Animator : public Component {
public:
    static void Reflect(TypeBuilder<Animator>& t);

    // FNV-1a: stable across runs and builds.
    static uint32_t StringToHash(std::string_view name);

    void Awake() override;
    void Update() override;

    void SetBool(std::string_view name, bool value);
    // The same, first trying the parameter at `hint` and leaving there where the name was
    // found (-1 when it is not), so that a caller setting it every step skips the search.
    void SetBool(std::string_view name, bool value, int& hint);
    // False for a parameter the animator does not have.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // The hash of "<layerName>.<state>", e.g. StringToHash("default.Fall").
    uint32_t GetCurrentStateFullPathHash() const;
    const std::string& currentState() const { return stateName_; }
    bool IsInState(const std::string& name) const { return stateName_ == name; }
    // Seconds in the current state over its clip's length (past 1 for a loop's later rounds).
    float GetCurrentStateNormalizedTime() const;
    bool IsInTransition() const { return fading_; }

    // Enters a state from its start: at once, or fading over `duration` seconds.
    void Play(const std::string& state);
    void CrossFade(const std::string& state, float duration);

    // Frozen: no time passes, no transitions fire, the pose stays as it is.
    void SetFrozen(bool frozen) { frozen_ = frozen; }
    bool frozen() const { return frozen_; }
    // Scales the clips' and fades' time; 0 holds the pose while transitions still fire.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // A bone's transform, if the object has it.
    Transform* FindBone(const std::string& path) const;

    // rest * turn, bit for bit, without the product where it cannot change the turn.
    static glm::quat Turned(const glm::quat& rest, const glm::quat& turn);

private:
    struct Bone {
        std::string path;
        Ref<Transform> transform;
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        bool identityRest = true;  // bit for bit
    };
    struct Condition {
        int param = -1;
        bool value = true;
    };
    struct Compiled {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        float exitTime = -1.0f;
        float duration = 0.0f;
    };

    void LoadController();
    void Compile();
    void BindBones();
    int FindState(const std::string& name) const;
    int FindParameter(std::string_view name) const;
    bool CanFire(const Compiled& t) const;
    void EvaluateTransitions();
    void Enter(int state, float fade);
    void ApplyPose();
    const AnimClip* ClipOf(int state) const;

    // Fields.
    std::string controller_;
    std::string layerName_ = "default";
    std::string defaultState_;
    float crossFade_ = 0.1f;
    float speed_ = 1.0f;
    std::vector<AnimParameter> parameters_;
    std::vector<AnimState> states_;
    std::vector<AnimTransition> transitions_;
    std::vector<AnimClip> clips_;
    // The current state's name, for scenarios; set when a state is entered.
    std::string stateName_;

    bool ready_ = false;
    bool frozen_ = false;
    std::vector<Bone> bones_;
    std::vector<int> stateClips_;                // per state: index into clips_, or -1
    // Per clip, its tracks in the order of the bones they pose.
    struct BoneTrack {
        size_t bone = 0;
        size_t track = 0;
        // One key, or a clip that holds its ends: before `firstTime` the track poses `first`,
        // from `lastTime` on `last` (on the rest, as the sample would give them).
        bool single = false;
        bool holds = false;
        float firstTime = 0.0f;
        float lastTime = 0.0f;
        glm::quat first{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat last{1.0f, 0.0f, 0.0f, 0.0f};
        size_t segment = 0;  // where the last sample found its keys
    };
    std::vector<std::vector<BoneTrack>> clipTracks_;
    std::vector<Compiled> compiled_;
    // Indices into compiled_ in the order written: the any-state ones, and per state its own.
    std::vector<int> anyStateTransitions_;
    std::vector<std::vector<int>> stateTransitions_;
    int current_ = -1;
    float stateTime_ = 0.0f;
    bool fading_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    std::vector<glm::quat> fadeFrom_;
    std::set<std::string, std::less<>> warnedParameters_;
};

}  // namespace engine
