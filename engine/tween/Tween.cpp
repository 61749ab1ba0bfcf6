/*
 * Turns the static Tweens calls into TweenState records and hands them to the current TweenSystem,
 * which does the animating. The To, From and By calls differ in the kind and the `from` flag and
 * meet in Start; fades and colours first pick or check the component to act on. ValueTo fills its
 * own record, because it knows both ends in advance. Stopping and queries are passed on to the
 * system, and without one they do nothing or answer false or 0.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {

// Words for the log lines below; a value outside the enum reads "tween".
const char* KindName(TweenKind k) {
    switch (k) {
        case TweenKind::Move: return "move";
        case TweenKind::MoveBy: return "move-by";
        case TweenKind::Scale: return "scale";
        case TweenKind::Rotate: return "rotate";
        case TweenKind::RotateBy: return "rotate-by";
        case TweenKind::Fade: return "fade";
        case TweenKind::Color: return "colour";
        case TweenKind::Value: return "value";
    }
    return "tween";
}

// The object is tested before the system because the second warning prints its name. `target` is
// null for kinds that act on the object itself.
TweenId Start(TweenKind kind, bool from, GameObject* obj, Component* target, const glm::vec4& given,
              const TweenParams& p) {
    if (!obj) {
        Log::Warning("tweens: {} tween without an object ignored", KindName(kind));
        return 0;
    }
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Warning("tweens: no tween system; {} tween on {} ignored", KindName(kind), obj->name);
        return 0;
    }
    TweenState s;
    s.kind = kind;
    s.from = from;
    s.object = obj;
    s.component = target;
    // Only the requested value is stored. The start value is not read here, since the object may
    // still change during the delay.
    s.given = given;
    s.params = p;
    s.createdFrame = Time::frameCount();
    return system->Add(std::move(s));
}

// Component order decides, with no preference between the two interfaces: a Tintable listed before
// a Fadable is the one that fades. The object keeps ownership of the returned component.
Component* FirstFadeTarget(GameObject* obj) {
    if (!obj) return nullptr;
    for (const auto& c : obj->components())
        if (dynamic_cast<Fadable*>(c.get()) || dynamic_cast<Tintable*>(c.get())) return c.get();
    return nullptr;
}

// Narrower than FirstFadeTarget, so on one object a fade and a colour tween may act on different
// components.
Component* FirstTintable(GameObject* obj) {
    if (!obj) return nullptr;
    for (const auto& c : obj->components())
        if (dynamic_cast<Tintable*>(c.get())) return c.get();
    return nullptr;
}

// `obj` serves only the warning; the tween is started on the object that owns `target`.
TweenId Fade(GameObject* obj, Component* target, float alpha, bool from, const TweenParams& p) {
    if (!target) {
        if (obj) Log::Warning("tweens: {} has nothing to fade", obj->name);
        return 0;
    }
    // Matters for the overloads taking a component, since FirstFadeTarget returns only components
    // that pass this test.
    if (!dynamic_cast<Fadable*>(target) && !dynamic_cast<Tintable*>(target)) {
        Log::Warning("tweens: {} cannot fade", target->ToString());
        return 0;
    }
    // The alpha fills all four channels of the vector.
    return Start(TweenKind::Fade, from, target->gameObject(), target, glm::vec4(alpha), p);
}

// One test covers a missing target and one without a tint, and the branches inside choose the
// message. As in Fade, the tween belongs to the object that owns the component.
TweenId Color(GameObject* obj, Component* target, const glm::vec4& rgba, bool from, const TweenParams& p) {
    if (!target || !dynamic_cast<Tintable*>(target)) {
        if (target) Log::Warning("tweens: {} has no tint", target->ToString());
        else if (obj) Log::Warning("tweens: {} has nothing to tint", obj->name);
        return 0;
    }
    return Start(TweenKind::Color, from, target->gameObject(), target, rgba, p);
}

}  // namespace

// The position is widened with a fourth component of 0, because the same vec4 field carries the
// values of the different kinds, colours included.
TweenId Tweens::MoveTo(GameObject* obj, const glm::vec3& position, const TweenParams& p) {
    return Start(TweenKind::Move, false, obj, nullptr, glm::vec4(position, 0.0f), p);
}
// Same kind as MoveTo, with the flag set: the given position is where the animation begins, not
// where it ends.
TweenId Tweens::MoveFrom(GameObject* obj, const glm::vec3& position, const TweenParams& p) {
    return Start(TweenKind::Move, true, obj, nullptr, glm::vec4(position, 0.0f), p);
}
// A kind of its own, as the vector is a distance to add and not a place to reach.
TweenId Tweens::MoveBy(GameObject* obj, const glm::vec3& offset, const TweenParams& p) {
    return Start(TweenKind::MoveBy, false, obj, nullptr, glm::vec4(offset, 0.0f), p);
}

TweenId Tweens::ScaleTo(GameObject* obj, const glm::vec3& scale, const TweenParams& p) {
    return Start(TweenKind::Scale, false, obj, nullptr, glm::vec4(scale, 0.0f), p);
}
TweenId Tweens::ScaleFrom(GameObject* obj, const glm::vec3& scale, const TweenParams& p) {
    return Start(TweenKind::Scale, true, obj, nullptr, glm::vec4(scale, 0.0f), p);
}

TweenId Tweens::RotateTo(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p) {
    return Start(TweenKind::Rotate, false, obj, nullptr, glm::vec4(eulerDegrees, 0.0f), p);
}
TweenId Tweens::RotateFrom(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p) {
    return Start(TweenKind::Rotate, true, obj, nullptr, glm::vec4(eulerDegrees, 0.0f), p);
}
// Needs its own kind because Rotate takes the short way round: 360 degrees as a target is the same
// facing as 0, while here it is a full spin.
TweenId Tweens::RotateBy(GameObject* obj, const glm::vec3& eulerDegrees, const TweenParams& p) {
    return Start(TweenKind::RotateBy, false, obj, nullptr, glm::vec4(eulerDegrees, 0.0f), p);
}

// FirstFadeTarget accepts a null object and returns null, so the choice of component can be made
// before anything is checked.
TweenId Tweens::FadeTo(GameObject* obj, float alpha, const TweenParams& p) {
    return Fade(obj, FirstFadeTarget(obj), alpha, false, p);
}
TweenId Tweens::FadeFrom(GameObject* obj, float alpha, const TweenParams& p) {
    return Fade(obj, FirstFadeTarget(obj), alpha, true, p);
}
// The component is used as given, which lets the caller fade one that is not the first on its
// object.
TweenId Tweens::FadeTo(Component* target, float alpha, const TweenParams& p) {
    return Fade(nullptr, target, alpha, false, p);
}
TweenId Tweens::FadeFrom(Component* target, float alpha, const TweenParams& p) {
    return Fade(nullptr, target, alpha, true, p);
}

// All four channels are passed on, so the alpha in `rgba` is part of the target too.
TweenId Tweens::ColorTo(GameObject* obj, const glm::vec4& rgba, const TweenParams& p) {
    return Color(obj, FirstTintable(obj), rgba, false, p);
}
TweenId Tweens::ColorFrom(GameObject* obj, const glm::vec4& rgba, const TweenParams& p) {
    return Color(obj, FirstTintable(obj), rgba, true, p);
}
TweenId Tweens::ColorTo(Component* target, const glm::vec4& rgba, const TweenParams& p) {
    return Color(nullptr, target, rgba, false, p);
}
TweenId Tweens::ColorFrom(Component* target, const glm::vec4& rgba, const TweenParams& p) {
    return Color(nullptr, target, rgba, true, p);
}

// An empty onUpdate draws a warning but does not stop the tween from being started. The nullptr
// selects the overload below, with no code callback.
TweenId Tweens::ValueTo(GameObject* obj, const glm::vec2& from, const glm::vec2& to, const TweenParams& p) {
    if (p.onUpdate.empty()) Log::Warning("tweens: value tween on {} without onUpdate", obj ? obj->name : "nothing");
    return ValueTo(obj, from, to, p, nullptr);
}

TweenId Tweens::ValueTo(GameObject* obj, const glm::vec2& from, const glm::vec2& to, const TweenParams& p,
                        std::function<void(const glm::vec2&)> onValue) {
    TweenSystem* system = TweenSystem::Current();
    // With either one missing, Start is called just for its warning and its result of 0.
    if (!obj || !system) return Start(TweenKind::Value, false, obj, nullptr, {}, p);
    TweenState s;
    s.kind = TweenKind::Value;
    s.object = obj;
    // Both ends are filled in here, where Start leaves them unset and stores `given`. The pair
    // sits in x and y: from (0, 10) becomes (0, 10, 0, 0).
    s.start = glm::vec4(from, 0.0f, 0.0f);
    s.end = glm::vec4(to, 0.0f, 0.0f);
    s.params = p;
    // The callback was passed by value and can be moved; the parameters are a const reference and
    // have to be copied.
    s.onValue = std::move(onValue);
    s.createdFrame = Time::frameCount();
    return system->Add(std::move(s));
}

// Does nothing when there is no system, so it can be called while none is installed.
void Tweens::Stop(TweenId id) {
    if (auto* s = TweenSystem::Current()) s->Stop(id);
}
void Tweens::Stop(GameObject* obj, bool includeChildren) {
    if (auto* s = TweenSystem::Current()) s->Stop(obj, includeChildren);
}
void Tweens::Stop(const std::string& name) {
    if (auto* s = TweenSystem::Current()) s->Stop(name);
}
void Tweens::StopAll() {
    if (auto* s = TweenSystem::Current()) s->StopAll();
}
// Without a system the answer is false, the same as for a tween that is not running.
bool Tweens::IsRunning(TweenId id) {
    auto* s = TweenSystem::Current();
    return s && s->IsRunning(id);
}
bool Tweens::IsTweening(const GameObject* obj) {
    auto* s = TweenSystem::Current();
    return s && s->IsTweening(obj);
}
// Gives 0 when no system exists, so a zero count does not prove that one is installed.
size_t Tweens::Count() {
    auto* s = TweenSystem::Current();
    return s ? s->count() : 0;
}

}  // namespace engine
