/*
 * Keeps a list of running tweens and moves each one along by the frame time, writing the eased
 * value to a transform, to a component's tint or alpha, or to a callback. Add hands out an id and
 * starts a tween without delay at once; Step starts the delayed ones, applies the values and
 * collects the finished tweens, whose completion calls run only after the loop. Stopping just sets
 * a dead flag, and Compact later erases the flagged entries. While stepping_ is true, tweens_ must
 * keep its size, so new tweens wait in pending_.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenState.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace engine {

namespace {

TweenSystem* current = nullptr;

// Keeps float accumulation of frame times from leaving a tween one frame short.
constexpr float kTimeSlack = 1e-5f;

// A zero slot means the reference was never assigned. This differs from testing the Ref itself,
// which also fails once the target is gone.
bool IsSet(const Ref<GameObject>& r) { return r.handle().slot != 0; }
bool IsSet(const Ref<Component>& r) { return r.handle().slot != 0; }

// Brings an angle difference into the range -180 up to but not including 180. For 350: fmod(530,
// 360) is 170, giving -10. fmod keeps the sign of its input, so negative remainders are lifted by
// 360 first.
float ShortestTurn(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

// Tweens of one group on one target fight over the same value.
int Group(TweenKind k) {
    switch (k) {
        case TweenKind::Move:
        case TweenKind::MoveBy: return 0;
        case TweenKind::Scale: return 1;
        case TweenKind::Rotate:
        case TweenKind::RotateBy: return 2;
        case TweenKind::Fade: return 3;
        case TweenKind::Color: return 4;
        case TweenKind::Value: return 5;
    }
    return -1;
}

// Only a lower id can lose, so a tween never ends itself, and an old delayed tween that starts
// late leaves newer ones alone.
bool Conflicts(const TweenState& older, const TweenState& newer) {
    if (older.dead || older.id >= newer.id || Group(older.kind) != Group(newer.kind)) return false;
    if (!(older.object == newer.object)) return false;
    switch (newer.kind) {
        case TweenKind::Fade:
        case TweenKind::Color: return older.component == newer.component;
        case TweenKind::Value:
            // Value tweens clash only when they call the same named method on the same target.
            // Those with just an onValue function have no name to compare and run side by side.
            return !newer.params.onUpdate.empty() && older.params.onUpdate == newer.params.onUpdate &&
                   older.params.onUpdateTarget == newer.params.onUpdateTarget;
        default: return true;
    }
}

// Fadable is asked before Tintable, in the same order as WriteAlpha, so a fade reads and writes
// the same value. A component that is neither counts as opaque.
float ReadAlpha(Component* c) {
    if (auto* f = dynamic_cast<Fadable*>(c)) return f->alpha();
    if (auto* t = dynamic_cast<Tintable*>(c)) return t->tint().a;
    return 1.0f;
}

void WriteAlpha(Component* c, float a) {
    if (auto* f = dynamic_cast<Fadable*>(c)) {
        f->SetAlpha(a);
    } else if (auto* t = dynamic_cast<Tintable*>(c)) {
        // Reads the whole tint first so that a fade changes alpha and keeps the colour.
        glm::vec4 rgba = t->tint();
        rgba.a = a;
        t->SetTint(rgba);
    }
}

// The value before the tween touches it.
glm::vec4 ReadValue(TweenState& t, GameObject& obj) {
    Transform& tr = obj.transform();
    const bool local = t.params.isLocal;
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::MoveBy: return glm::vec4(local ? tr.localPosition() : tr.position(), 0.0f);
        case TweenKind::Scale: return glm::vec4(tr.localScale(), 0.0f);
        case TweenKind::Rotate:
        case TweenKind::RotateBy: return glm::vec4(local ? tr.localEulerAngles() : tr.eulerAngles(), 0.0f);
        // The alpha fills all four parts of the vector; Apply uses only x.
        case TweenKind::Fade: return glm::vec4(ReadAlpha(t.component.Get()));
        case TweenKind::Color: {
            auto* tint = dynamic_cast<Tintable*>(t.component.Get());
            return tint ? tint->tint() : glm::vec4(1.0f);
        }
        case TweenKind::Value: return t.start;
    }
    return glm::vec4(0.0f);
}

void CallUpdate(const TweenState& t, GameObject& obj, const glm::vec2& value) {
    if (t.onValue) t.onValue(value);
    if (t.params.onUpdate.empty()) return;
    GameObject* receiver = IsSet(t.params.onUpdateTarget) ? t.params.onUpdateTarget.Get() : &obj;
    if (!receiver) return;
    const std::any arg(value);
    // The called methods may add or remove components, so the loop walks a copied list of
    // references and skips those that have died meanwhile.
    std::vector<Ref<Component>> comps;
    for (const auto& c : receiver->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        if (const TypeInfo* info = c->typeInfo(); info && info->FindMethod(t.params.onUpdate))
            c->CallMethod(t.params.onUpdate, arg);
    }
}

void Apply(TweenState& t, GameObject& obj, float e) {
    // At 1 the end value is taken as it is, since start + (end - start) can be off by a rounding
    // error.
    const glm::vec4 v = e == 1.0f ? t.end : t.start + (t.end - t.start) * e;
    Transform& tr = obj.transform();
    const bool local = t.params.isLocal;
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::MoveBy:
            if (local) tr.SetLocalPosition(glm::vec3(v));
            else tr.SetPosition(glm::vec3(v));
            break;
        case TweenKind::Scale: tr.SetLocalScale(glm::vec3(v)); break;
        case TweenKind::Rotate:
        case TweenKind::RotateBy:
            if (local) tr.SetLocalEulerAngles(glm::vec3(v));
            else tr.SetEulerAngles(glm::vec3(v));
            break;
        case TweenKind::Fade: WriteAlpha(t.component.Get(), v.x); break;
        case TweenKind::Color:
            if (auto* tint = dynamic_cast<Tintable*>(t.component.Get())) tint->SetTint(v);
            break;
        case TweenKind::Value: CallUpdate(t, obj, glm::vec2(v)); break;
    }
}

}  // namespace

TweenSystem::TweenSystem() {
    current = this;
    Engine::Get().AddSystem(this);
}

TweenSystem::~TweenSystem() {
    Engine::Get().RemoveSystem(this);
    // A system constructed later may have taken over as current; destroying the older one must not
    // clear it.
    if (current == this) current = nullptr;
}

TweenSystem* TweenSystem::Current() { return current; }

// Both frame times are passed because each tween picks one through params.realTime.
void TweenSystem::AfterUpdate() { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

// Runs once per tween, when its delay is over, so the start value is what the target holds at that
// moment and not at the time of Add.
void TweenSystem::Begin(TweenState& t, GameObject& obj) {
    const glm::vec4 now = ReadValue(t, obj);
    switch (t.kind) {
        case TweenKind::Value: break;
        case TweenKind::MoveBy:
        case TweenKind::RotateBy:
            t.start = now;
            t.end = now + t.given;
            break;
        default:
            t.start = t.from ? t.given : now;
            t.end = t.from ? now : t.given;
            break;
    }
    // Moves the end angle to the nearest equal turn: from 350 to 10 the difference of -340 becomes
    // 20, so the end is 370 and the object turns 20 degrees forward.
    if (t.kind == TweenKind::Rotate)
        for (int i = 0; i < 3; ++i) t.end[i] = t.start[i] + ShortestTurn(t.end[i] - t.start[i]);
    for (auto* list : {&tweens_, &pending_})
        for (TweenState& other : *list)
            if (Conflicts(other, t)) other.dead = true;
    t.started = true;
}

TweenId TweenSystem::Add(TweenState state) {
    state.id = nextId_++;
    GameObject* obj = state.object.Get();
    // Ids start at 1, so 0 tells the caller that nothing was added.
    if (!obj) return 0;
    if (state.params.delay <= 0.0f) {
        Begin(state, *obj);
        // A "From" tween shows its start value right away instead of leaving the object at its old
        // value until the next step. Value tweens are left out, so Add itself makes no update
        // call.
        if (state.from && state.kind != TweenKind::Value) Apply(state, *obj, 0.0f);
    }
    const TweenId id = state.id;
    (stepping_ ? pending_ : tweens_).push_back(std::move(state));
    return id;
}

void TweenSystem::Step(float scaledDelta, float unscaledDelta) {
    struct Completion {
        Ref<GameObject> object;
        Ref<GameObject> receiver;
        // Remembers that a receiver was named. If that receiver has died by then, the message is
        // dropped instead of going to the tween's own object.
        bool explicitReceiver = false;
        std::string method;
        std::function<void()> action;
    };
    std::vector<Completion> completions;

    stepping_ = true;
    const int64_t frame = Time::frameCount();
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // This reference stays valid through user callbacks because Add fills pending_ and Compact
        // returns early during the loop.
        TweenState& t = tweens_[i];
        if (t.dead) continue;
        GameObject* obj = t.object.Get();
        if (!obj || obj->isBeingDestroyed() || (IsSet(t.component) && !t.component)) {
            t.dead = true;
            continue;
        }
        // An inactive object pauses its tweens, delay included, as elapsed does not grow.
        if (!obj->activeInHierarchy()) continue;
        // A tween whose createdFrame is the current frame gets no time yet, so it does not skip
        // ahead by a frame that began before it.
        if (t.createdFrame != frame) t.elapsed += t.params.realTime ? unscaledDelta : scaledDelta;
        if (!t.started) {
            if (t.elapsed + kTimeSlack < t.params.delay) continue;
            Begin(t, *obj);
        }
        // Time left over from the delay counts for the tween: with delay 0.5 and elapsed 0.52,
        // active is 0.02.
        const float active = t.elapsed - std::max(0.0f, t.params.delay);
        const bool done = t.params.time <= 0.0f || active + kTimeSlack >= t.params.time;
        Apply(t, *obj, Easing::Evaluate(t.params.ease, done ? 1.0f : active / t.params.time));
        // An update call made by Apply may have stopped this tween, and a stopped tween must not
        // report completion.
        if (done && !t.dead) {
            t.dead = true;
            completions.push_back({t.object, t.params.onCompleteTarget, IsSet(t.params.onCompleteTarget),
                                   t.params.onComplete, std::move(t.params.onCompleteAction)});
        }
    }
    stepping_ = false;
    // Runs before the completion calls, so these see finished tweens gone and may add or stop
    // tweens directly.
    Compact();

    for (auto& c : completions) {
        GameObject* obj = c.object.Get();
        if (!obj || obj->isBeingDestroyed()) continue;
        if (!c.method.empty()) {
            GameObject* receiver = c.explicitReceiver ? c.receiver.Get() : obj;
            if (receiver && !receiver->isBeingDestroyed()) SendMessage(receiver, c.method);
        }
        // The message above may have destroyed the object, so it is checked again.
        if (c.action && c.object) c.action();
    }
}

// Erases dead tweens and takes in the waiting ones. It must do nothing during the loop in Step,
// which holds an index and a reference into tweens_; Step calls it again afterwards.
void TweenSystem::Compact() {
    if (stepping_) return;
    std::erase_if(tweens_, [](const TweenState& t) { return t.dead; });
    for (auto& t : pending_)
        if (!t.dead) tweens_.push_back(std::move(t));
    pending_.clear();
}

void TweenSystem::Stop(TweenId id) {
    for (auto* list : {&tweens_, &pending_})
        for (TweenState& t : *list)
            if (t.id == id) t.dead = true;
    Compact();
}

void TweenSystem::Stop(GameObject* obj, bool includeChildren) {
    if (!obj) return;
    for (auto* list : {&tweens_, &pending_}) {
        for (TweenState& t : *list) {
            GameObject* o = t.object.Get();
            if (!o) continue;
            if (o == obj || (includeChildren && o->transform().IsChildOf(&obj->transform()))) t.dead = true;
        }
    }
    Compact();
}

void TweenSystem::Stop(const std::string& name) {
    for (auto* list : {&tweens_, &pending_})
        for (TweenState& t : *list)
            if (t.params.name == name) t.dead = true;
    Compact();
}

void TweenSystem::StopAll() {
    for (auto* list : {&tweens_, &pending_})
        for (TweenState& t : *list) t.dead = true;
    Compact();
}

// True also for a tween waiting out its delay or paused on an inactive object. One whose object is
// gone counts as ended even before Step flags it.
bool TweenSystem::IsRunning(TweenId id) const {
    for (const auto* list : {&tweens_, &pending_})
        for (const TweenState& t : *list)
            if (t.id == id && !t.dead && t.object) return true;
    return false;
}

bool TweenSystem::IsTweening(const GameObject* obj) const {
    if (!obj) return false;
    for (const auto* list : {&tweens_, &pending_})
        for (const TweenState& t : *list)
            if (!t.dead && t.object == obj) return true;
    return false;
}

size_t TweenSystem::count() const {
    size_t n = 0;
    for (const auto* list : {&tweens_, &pending_})
        for (const TweenState& t : *list)
            if (!t.dead && t.object) ++n;
    return n;
}

}  // namespace engine
