/*
 * Poses child transforms from keyframed clips, with bool parameters choosing the state. Awake
 * reads the controller file, drops nameless entries, resolves names to indices in Compile and
 * records rest rotations in BindBones, in that order, since each step uses what the one before
 * left. After that each Update fires at most one transition, advances the clocks and has ApplyPose
 * write the bound bones. The compiled tables hold indices into the state, clip and parameter
 * lists, so those lists must keep their order and size afterwards.
 */
#include "engine/anim/Animator.h"

#include "engine/core/FloatBits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AssetFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace engine {

namespace {

// Reads a controller file into the animator's own fields; there is nothing to refer to.
class ControllerContext : public LoadContext {
public:
    explicit ControllerContext(std::string file) : file_(std::move(file)) {}
    void Defer(std::function<void()> fixup) override { fixup(); }
    GameObject* ResolvePath(const std::string&) override { return nullptr; }
    // Only logs, so LoadController goes on to the next key. Before the first SetField the field
    // part is empty and the message names the file alone.
    void Fail(const std::string& what) override { Log::Error("animator: {}: {}{}", file_, field_, what); }
    void SetField(const std::string& field) { field_ = field + ": "; }

private:
    std::string file_;
    std::string field_;
};

// Controller files as parsed, by asset path, while the asset folders stay the same: every
// spawned prop with an animator would otherwise read and parse its file again.
std::shared_ptr<const nlohmann::json> ControllerJson(const std::string& relative) {
    static std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> parsed;
    static uint64_t generation = AssetFiles::generation();
    // A new generation drops the whole cache. Callers hold a shared_ptr, so a document still being
    // read survives the clear.
    if (generation != AssetFiles::generation()) {
        parsed.clear();
        generation = AssetFiles::generation();
    }
    if (auto it = parsed.find(relative); it != parsed.end()) return it->second;
    std::string text, error;
    // A failed read is not cached, so the next animator asking for the file tries again.
    if (!AssetFiles::Read(relative, text, error)) return nullptr;
    // Parses without exceptions and allows comments in the file. Broken text gives a discarded
    // value, which is cached too and later fails LoadController's is_object test.
    auto j = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text, nullptr, false, true));
    parsed.emplace(relative, j);
    return j;
}

}  // namespace

// LoadController looks controller keys up by these same names, so renaming one here also changes
// the file format.
void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller_);
    t.Field("layerName", &Animator::layerName_);
    t.Field("defaultState", &Animator::defaultState_);
    t.Field("crossFade", &Animator::crossFade_);
    t.Field("speed", &Animator::speed_);
    t.Field("frozen", &Animator::frozen_);
    t.Field("parameters", &Animator::parameters_);
    t.Field("states", &Animator::states_);
    t.Field("transitions", &Animator::transitions_);
    t.Field("clips", &Animator::clips_);
    t.Field("state", &Animator::stateName_);
    t.Method("Play", &Animator::Play);
    t.Method("SetFrozen", &Animator::SetFrozen);
}

namespace {
// Takes the running hash, so text can be hashed in pieces: feeding "a" and then "b" gives the hash
// of "ab".
uint32_t Fnv1a(uint32_t h, std::string_view text) {
    for (const char c : text) {
        // The cast keeps bytes above 0x7f from sign-extending and flipping the upper 24 bits.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}
}  // namespace

uint32_t Animator::StringToHash(std::string_view name) { return Fnv1a(2166136261u, name); }

namespace {
// Whether no component is -0, an infinity or a NaN; four lanes at once.
bool Plain(const glm::quat& q) {
    using Lanes = uint32_t __attribute__((vector_size(16)));
    Lanes u;
    std::memcpy(&u, &q, sizeof u);
    // Each comparison fills its lane with ones or zeros. 0x80000000 is -0, and an exponent of all
    // ones means infinity or NaN.
    const Lanes bad = (u == 0x80000000u) | ((u & 0x7f800000u) == 0x7f800000u);
    uint64_t halves[2];
    std::memcpy(halves, &bad, sizeof halves);
    return (halves[0] | halves[1]) == 0u;
}

// With a rest of (1, +0, +0, +0) each component of the product is the turn's own plus signed
// zeros, which keep a plain component as it is (subnormals too: the game never flushes them).
inline glm::quat TurnedFrom(const glm::quat& rest, bool identity, const glm::quat& turn) {
    // A -0 in the turn can come out of the product as +0, so such turns take the full product to
    // keep the bits equal.
    return identity && Plain(turn) ? turn : rest * turn;
}
}  // namespace

glm::quat Animator::Turned(const glm::quat& rest, const glm::quat& turn) {
    return TurnedFrom(rest, IsIdentityBits(rest), turn);
}

void Animator::Awake() {
    LoadController();
    // Entries that failed to load (already logged) have no name.
    std::erase_if(parameters_, [](const AnimParameter& p) { return p.name.empty(); });
    // Erasing shifts later entries down, so it has to happen before Compile stores any index.
    std::erase_if(states_, [](const AnimState& s) { return s.name.empty(); });
    std::erase_if(transitions_, [](const AnimTransition& t) { return t.to.empty(); });
    std::erase_if(clips_, [](const AnimClip& c) { return c.name.empty(); });
    for (AnimClip& c : clips_) {
        std::erase_if(c.keys, [](const AnimKey& k) { return k.bone.empty(); });
        c.Prepare();
    }
    Compile();
    BindBones();
    // Returning here leaves ready_ false, which makes Update do nothing.
    if (states_.empty()) {
        Log::Warning("{}: no states to play", ToString());
        return;
    }
    int start = defaultState_.empty() ? 0 : FindState(defaultState_);
    if (start < 0) {
        Log::Error("{}: unknown default state {}", ToString(), defaultState_);
        start = 0;
    }
    // Entering with no fade and posing at once shows the start state before the first Update.
    ready_ = true;
    Enter(start, 0.0f);
    ApplyPose();
}

void Animator::LoadController() {
    if (controller_.empty()) return;
    const std::string relative = controller_ + ".json";
    const auto parsed = ControllerJson(relative);
    if (!parsed) {
        Log::Error("{}: controller {} not found", ToString(), controller_);
        return;
    }
    const nlohmann::json& j = *parsed;
    ControllerContext ctx(relative);
    if (!j.is_object()) {
        ctx.Fail("not a JSON object of animator fields");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        ctx.SetField(key);
        // A controller file cannot name another controller; that key is reported as unknown. Keys
        // absent from the file leave their fields as they were.
        const FieldInfo* field = key == "controller" ? nullptr : typeInfo()->FindField(key);
        if (!field) {
            ctx.Fail("unknown field");
            continue;
        }
        field->read(*this, value, ctx);
    }
}

// Rebuilds the tables from the fields. New bones have no transform and an identity rest, so
// BindBones must follow.
void Animator::Compile() {
    bones_.clear();
    stateClips_.clear();
    clipTracks_.clear();
    compiled_.clear();
    for (const AnimClip& clip : clips_) {
        auto& list = clipTracks_.emplace_back();
        const auto& tracks = clip.tracks();
        for (size_t k = 0; k < tracks.size(); ++k) {
            // Clips share one bone per path. If the first clip keys Arm and Leg and the second Leg
            // and Head, the bones are 0 Arm, 1 Leg, 2 Head, and the second clip's list holds bones
            // 1 and 2. Indices are stored because bones_ may reallocate as it grows.
            auto it = std::find_if(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.path == tracks[k].bone; });
            if (it == bones_.end()) it = bones_.insert(bones_.end(), Bone{tracks[k].bone, {}, {}});
            list.push_back({static_cast<size_t>(it - bones_.begin()), k});
        }
        // A clip keys a bone in one track at most.
        std::sort(list.begin(), list.end(), [](const BoneTrack& a, const BoneTrack& b) { return a.bone < b.bone; });
    }
    for (const AnimState& s : states_) {
        // A state with no clip, or an unknown one, keeps -1 and stays playable: its bones go to
        // their rest. An entry is pushed either way, so stateClips_ lines up with states_.
        int clip = -1;
        if (!s.clip.empty()) {
            auto it = std::find_if(clips_.begin(), clips_.end(), [&](const AnimClip& c) { return c.name == s.clip; });
            if (it == clips_.end()) Log::Error("{}: state {} plays unknown clip {}", ToString(), s.name, s.clip);
            else clip = static_cast<int>(it - clips_.begin());
        }
        stateClips_.push_back(clip);
    }
    for (const AnimTransition& t : transitions_) {
        const std::string what = t.from + " -> " + t.to;
        Compiled c;
        c.from = t.from == AnimTransition::kAnyState ? -1 : FindState(t.from);
        c.to = FindState(t.to);
        // A from of -1 can mean any state or a failed lookup, so the name is tested again to tell
        // them apart.
        if ((c.from < 0 && t.from != AnimTransition::kAnyState) || c.to < 0) {
            Log::Error("{}: transition {} names an unknown state", ToString(), what);
            continue;
        }
        // A flag rather than an early continue, so that all the unknown parameters of a transition
        // are logged in one run.
        bool ok = true;
        for (const AnimCondition& cond : t.conditions) {
            const int p = FindParameter(cond.param);
            if (p < 0) {
                Log::Error("{}: transition {} tests unknown parameter {}", ToString(), what, cond.param);
                ok = false;
            }
            c.conditions.push_back({p, cond.value});
        }
        // With neither, CanFire would be true on every frame.
        if (t.conditions.empty() && t.exitTime < 0.0f) {
            Log::Error("{}: transition {} needs a condition or an exit time", ToString(), what);
            ok = false;
        }
        if (!ok) continue;
        c.exitTime = t.exitTime;
        // A negative duration takes the animator's default: -1 with a crossFade of 0.1 fades for
        // 0.1 s. Zero is kept and cuts at once.
        c.duration = t.duration >= 0.0f ? t.duration : crossFade_;
        compiled_.push_back(std::move(c));
    }
    anyStateTransitions_.clear();
    stateTransitions_.assign(states_.size(), {});
    // Indices refer to compiled_, not transitions_; the two differ once a faulty transition has
    // been skipped.
    for (size_t i = 0; i < compiled_.size(); ++i) {
        const int from = compiled_[i].from;
        auto& list = from < 0 ? anyStateTransitions_ : stateTransitions_[static_cast<size_t>(from)];
        list.push_back(static_cast<int>(i));
    }
}

// Takes each bone's present rotation as its rest, so it must run before the first ApplyPose, or an
// animated rotation would become the rest.
void Animator::BindBones() {
    for (Bone& b : bones_) {
        Transform* t = FindBone(b.path);
        if (!t) {
            Log::Warning("{}: no bone {}", ToString(), b.path);
            // The unbound bone keeps its slot, so track indices stay right; ApplyPose passes over
            // it.
            continue;
        }
        b.transform = t;
        b.rest = t->localRotation();
        b.identityRest = IsIdentityBits(b.rest);
    }
    fadeFrom_.assign(bones_.size(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (size_t c = 0; c < clips_.size(); ++c) {
        const AnimClip& clip = clips_[c];
        for (BoneTrack& bt : clipTracks_[c]) {
            const auto& keys = clip.tracks()[bt.track].keys;
            const glm::quat& rest = bones_[bt.bone].rest;
            bt.single = keys.size() == 1;
            // A clip holds its end poses unless it loops and has a positive length.
            bt.holds = !(clip.loop && clip.duration() > 0.0f);
            bt.firstTime = keys.front().time;
            bt.lastTime = keys.back().time;
            // The end poses are worked out once here, so a held track needs no sampling or Euler
            // conversion per frame. Each track must have at least one key.
            bt.first = Turned(rest, EulerDegrees(keys.front().euler));
            bt.last = Turned(rest, EulerDegrees(keys.back().euler));
        }
    }
}

Transform* Animator::FindBone(const std::string& path) const { return transform()->Find(path); }

// With duplicate names the first one wins.
int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    int hint = -1;
    SetBool(name, value, hint);
}

void Animator::SetBool(std::string_view name, bool value, int& hint) {
    const auto at = static_cast<size_t>(hint);
    // The hint is trusted only if the parameter there still has this name, so a stale or foreign
    // hint costs a search and cannot set the wrong parameter.
    if (hint < 0 || at >= parameters_.size() || parameters_[at].name != name) hint = FindParameter(name);
    if (hint < 0) {
        // Warns once per name and animator, since callers may set a parameter every step.
        if (!warnedParameters_.contains(name)) {
            warnedParameters_.emplace(name);
            Log::Warning("{}: no parameter {}", ToString(), name);
        }
        return;
    }
    parameters_[static_cast<size_t>(hint)].value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = FindParameter(name);
    return p >= 0 && parameters_[static_cast<size_t>(p)].value;
}

bool Animator::HasParameter(std::string_view name) const { return FindParameter(name) >= 0; }

uint32_t Animator::GetCurrentStateFullPathHash() const {
    // The hash of the joined name, without joining it.
    return current_ < 0 ? 0u : Fnv1a(Fnv1a(Fnv1a(2166136261u, layerName_), "."), stateName_);
}

const AnimClip* Animator::ClipOf(int state) const {
    const int c = state < 0 ? -1 : stateClips_[static_cast<size_t>(state)];
    return c < 0 ? nullptr : &clips_[static_cast<size_t>(c)];
}

float Animator::GetCurrentStateNormalizedTime() const {
    const AnimClip* clip = ClipOf(current_);
    // Without a clip, or with one of no length, the state counts as one second long, so an exit
    // time is then in seconds. Three seconds into a 2 s clip gives 1.5.
    const float length = clip && clip->duration() > 0.0f ? clip->duration() : 1.0f;
    return stateTime_ / length;
}

void Animator::Play(const std::string& state) {
    CrossFade(state, 0.0f);
}

void Animator::CrossFade(const std::string& state, float duration) {
    const int s = FindState(state);
    if (s < 0) {
        Log::Error("{}: no state {}", ToString(), state);
        return;
    }
    // Unknown names are logged even before Awake has finished, but a valid request made that early
    // is dropped.
    if (!ready_) return;
    Enter(s, std::max(duration, 0.0f));
    // Poses straight away, even while frozen, so the new state shows without waiting for Update.
    ApplyPose();
}

// All conditions must match, and the exit time, if not negative, must be reached: 1.0 on a 2 s
// clip passes from two seconds of state time on.
bool Animator::CanFire(const Compiled& t) const {
    for (const Condition& c : t.conditions)
        if (parameters_[static_cast<size_t>(c.param)].value != c.value) return false;
    return t.exitTime < 0.0f || GetCurrentStateNormalizedTime() >= t.exitTime;
}

void Animator::EvaluateTransitions() {
    // Any-state transitions first, then the current state's, each in the order written.
    for (const int i : anyStateTransitions_) {
        const Compiled& t = compiled_[static_cast<size_t>(i)];
        // Skipping the current state keeps an any-state transition from restarting it on every
        // frame its conditions hold. A state's own transitions have no such test and may re-enter
        // it.
        if (t.to == current_ || !CanFire(t)) continue;
        Enter(t.to, t.duration);
        return;
    }
    for (const int i : stateTransitions_[static_cast<size_t>(current_)]) {
        const Compiled& t = compiled_[static_cast<size_t>(i)];
        if (!CanFire(t)) continue;
        Enter(t.to, t.duration);
        return;
    }
}

void Animator::Enter(int state, float fade) {
    // Records the rotations as they stand, even halfway through another fade, so an interrupted
    // fade goes on from the visible pose without a jump.
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Transform* t = bones_[i].transform.Get();
        fadeFrom_[i] = t ? t->localRotation() : bones_[i].rest;
    }
    current_ = state;
    stateName_ = states_[static_cast<size_t>(state)].name;
    stateTime_ = 0.0f;
    // A zero fade leaves this false, which keeps ApplyPose from dividing by a zero duration.
    fading_ = fade > 0.0f;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = fade;
}

void Animator::Update() {
    if (!ready_ || frozen_) return;
    if (!compiled_.empty()) EvaluateTransitions();
    const float dt = Time::deltaTime() * speed_;
    // The state's own speed scales its clip but not the fade: with dt 0.02 and a state speed of
    // 0.5, the clip moves 0.01 s and the fade 0.02 s.
    stateTime_ += dt * states_[static_cast<size_t>(current_)].speed;
    if (fading_) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) fading_ = false;
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    // One pass over the bones: a keyed bone takes its track's rotation on top of its rest, the
    // others their rest.
    const AnimClip* clip = ClipOf(current_);
    // Without a clip both pointers stay null and equal, so no bone finds a track.
    BoneTrack* next = nullptr;
    BoneTrack* end = nullptr;
    float time = 0.0f;
    if (clip) {
        auto& list = clipTracks_[static_cast<size_t>(stateClips_[static_cast<size_t>(current_)])];
        next = list.data();
        end = next + list.size();
        time = clip->Wrap(stateTime_);
    }
    const bool fading = fading_;
    float w = 1.0f;
    if (fading) {
        w = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
        // Smoothstep eases the fade in and out: 0.25 becomes 0.15625, while 0.5 stays 0.5.
        w = w * w * (3.0f - 2.0f * w);
    }
    // Setting a rotation changes none of these.
    const Bone* const bones = bones_.data();
    const size_t count = bones_.size();
    for (size_t i = 0; i < count; ++i) {
        const Bone& bone = bones[i];
        // The tracks are sorted by bone, so one cursor is enough: with tracks for bones 1 and 3 it
        // moves on only at i = 1 and i = 3. It moves before the transform test, so a missing bone
        // cannot stall the later ones.
        BoneTrack* bt = next != end && next->bone == i ? next++ : nullptr;
        Transform* t = bone.transform.Get();
        if (!t) continue;
        glm::quat q = bone.rest;
        if (bt) {
            // The held cases are the sample's own tests, in its order.
            if (bt->single || (bt->holds && time <= bt->firstTime)) q = bt->first;
            else if (bt->holds && time >= bt->lastTime) q = bt->last;
            else q = TurnedFrom(bone.rest, bone.identityRest, EulerDegrees(clip->SampleWrapped(clip->tracks()[bt->track], time, bt->segment)));
        }
        // Bones without a track are written too, so a rotation set elsewhere on a bound bone lasts
        // only until the next pose.
        t->SetLocalRotation(fading ? glm::slerp(fadeFrom_[i], q, w) : q);
    }
}

}  // namespace engine
