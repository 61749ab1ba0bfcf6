/*
 * Starts colour, fade, move, scale, rotate and value tweens by filling a TweenParams and handing
 * it to the matching Tweens function. The MakeTween overloads differ in the kind of tween they
 * take and choose the function by a switch on it. Each tween started here sets realTime.
 * Completion and update callbacks are given as method names plus a target object, so a misspelt
 * name is not caught at compile time.
 */
#include "game/ui/TweenController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

using engine::Log;
using engine::Tweens;
using engine::TweenParams;

namespace {
// The colour overload has no delay argument, so its tweens share this fixed one.
constexpr float kColorDelay = 0.05f;

void LogMissingKind(const std::string& name) { Log::Error("tweenType {} does not exist", name); }
}  // namespace

void TweenController::Reflect(engine::TypeBuilder<TweenController>& t) {
    t.Method("OnCompleteTween", &TweenController::OnCompleteTween);
}

void TweenController::MakeTween(const glm::vec4& customColor, ColorTween tweenType, engine::GameObject* objToTween,
                                float customTime, const std::string& easeType, const std::string& OnCompleteMethod,
                                const std::string& name) {
    // Log readers look for "1" and the duration here (and "2" for a fade).
    Log::Info("1");
    Log::Info("{}", customTime);

    TweenParams p;
    p.time = customTime;
    p.delay = kColorDelay;
    p.realTime = true;
    p.ease = engine::Easing::FromName(easeType);
    p.onComplete = OnCompleteMethod;
    // The callback goes to this controller's own object, so OnCompleteMethod has to name a method
    // found there, such as OnCompleteTween.
    p.onCompleteTarget = gameObject();
    p.name = name;

    switch (tweenType) {
        case ColorTween::ColorTo: Tweens::ColorTo(objToTween, customColor, p); break;
        case ColorTween::ColorFrom: Tweens::ColorFrom(objToTween, customColor, p); break;
        // An unknown kind still runs, as ColorTo, and is logged afterwards.
        default:
            Tweens::ColorTo(objToTween, customColor, p);
            LogMissingKind(engine::EnumName(tweenType));
            break;
    }
}

void TweenController::MakeTween(FadeTween tweenType, engine::GameObject* objToTween, float customAlpha,
                                float customTime, const std::string& easeType, const std::string& OnCompleteMethod,
                                float customTweenDelay, const std::string& customTweenName) {
    // As above, for a fade.
    Log::Info("2");
    Log::Info("{}", customTime);

    TweenParams p;
    p.time = customTime;
    p.realTime = true;
    p.delay = customTweenDelay;
    p.name = customTweenName;
    p.ease = engine::Easing::FromName(easeType);
    p.onComplete = OnCompleteMethod;
    p.onCompleteTarget = gameObject();

    switch (tweenType) {
        case FadeTween::FadeTo: Tweens::FadeTo(objToTween, customAlpha, p); break;
        case FadeTween::FadeFrom: Tweens::FadeFrom(objToTween, customAlpha, p); break;
        // Unlike the colour and move overloads, an unknown kind starts no tween here, so
        // OnCompleteMethod isn't called either.
        default: LogMissingKind(engine::EnumName(tweenType)); break;
    }
}

void TweenController::MakeTween(MoveTween tweenType, engine::GameObject* objToTween, float customX, float customY,
                                float customZ, float customTime, engine::Ease easeType, bool isLocal,
                                const std::string& OnCompleteMethod, engine::GameObject* onCompleteTarget,
                                float customTweenDelay, const std::string& customTweenName) {
    // The same three numbers serve as a position, a scale or a rotation, depending on tweenType.
    const glm::vec3 xyz(customX, customY, customZ);
    TweenParams p;
    p.time = customTime;
    p.realTime = true;
    p.delay = customTweenDelay;
    p.name = customTweenName;
    p.ease = easeType;
    p.isLocal = isLocal;
    p.onComplete = OnCompleteMethod;
    // Unlike the other overloads, this one lets the caller choose who gets the callback; null
    // falls back to this controller's object.
    p.onCompleteTarget = onCompleteTarget ? onCompleteTarget : gameObject();

    switch (tweenType) {
        case MoveTween::MoveTo: Tweens::MoveTo(objToTween, xyz, p); break;
        case MoveTween::ScaleTo: Tweens::ScaleTo(objToTween, xyz, p); break;
        case MoveTween::MoveFrom: Tweens::MoveFrom(objToTween, xyz, p); break;
        case MoveTween::ScaleFrom: Tweens::ScaleFrom(objToTween, xyz, p); break;
        case MoveTween::RotateTo: Tweens::RotateTo(objToTween, xyz, p); break;
        case MoveTween::RotateFrom: Tweens::RotateFrom(objToTween, xyz, p); break;
        case MoveTween::RotateBy: Tweens::RotateBy(objToTween, xyz, p); break;
        // An unknown kind is treated as MoveTo, so the numbers are then taken as a position.
        default:
            Tweens::MoveTo(objToTween, xyz, p);
            LogMissingKind(engine::EnumName(tweenType));
            break;
    }
}

// Runs a pair of numbers from `from` to `to` and reports through the method named by onupdate.
// Delay, ease, name and completion callback keep the TweenParams defaults.
void TweenController::ValueTo(const glm::vec2& from, const glm::vec2& to, float time, const std::string& onupdate,
                              engine::GameObject* onUpdateTarget) {
    TweenParams p;
    p.time = time;
    p.onUpdate = onupdate;
    p.onUpdateTarget = onUpdateTarget;
    p.realTime = true;
    // onUpdateTarget has two roles: it receives the updates and is also the object the tween is
    // started on.
    Tweens::ValueTo(onUpdateTarget, from, to, p);
}

// A ready-made completion callback; Reflect registers it so that it can be given by name as
// OnCompleteMethod.
void TweenController::OnCompleteTween() { Log::Info("Tween Complete"); }

}  // namespace game
