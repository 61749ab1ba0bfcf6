/*
 * Drives the static Tweens calls against live game objects and checks the values that come out as
 * simulated time passes. The fixture creates the TweenSystem those calls depend on; a test then
 * makes an object, fills in a TweenParams, starts a tween, steps the clock with Seconds or Frames,
 * and reads the transform, component or counter that the tween writes. Midway values are compared
 * within kTol, while end values are often compared exactly, because a finished tween has to land
 * on its target. Where no ease is set, the expected midpoints are those of a linear curve.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"
#include "TweenTestComponents.h"

#include <glm/gtc/epsilon.hpp>

#include <memory>

namespace {

using engine::GameObject;
using engine::Tweens;
using engine::TweenParams;
using tweentest::Receiver;

// Leaves room for the rounding that builds up when many short frames are summed to a time such as
// half a second.
constexpr float kTol = 1e-3f;

class TweenTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Tweens name their callbacks by string; this registration ties "Done" and "OnValue" to
        // the methods of Receiver.
        tweentest::RegisterTweenTestTypes();
        // Tweens reaches this system without being handed it, so it must exist before a test
        // starts a tween.
        tweens = std::make_unique<engine::TweenSystem>();
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the system goes while the engine it was built under is still
        // up.
        tweens.reset();
        EngineFixture::TearDown();
    }

    GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return engine::SceneManager::Instance().CreateObject(name, parent);
    }
    // Fields not named here keep their TweenParams defaults, so a test spells out just the
    // settings it is about.
    static TweenParams Timed(float time, float delay = 0.0f) {
        TweenParams p;
        p.time = time;
        p.delay = delay;
        return p;
    }
    static float X(GameObject* g) { return g->transform().position().x; }

    std::unique_ptr<engine::TweenSystem> tweens;
};

TEST_F(TweenTest, MoveToFollowsTheCurveAndEndsExactly) {
    GameObject* g = Make("Mover");
    TweenParams p = Timed(1.0f);
    // InQuad squares the progress: at half time 0.5 * 0.5 = 0.25, so the move to (8, 4) has
    // reached (2, 1), where a linear one would be at (4, 2).
    p.ease = engine::Ease::InQuad;
    const auto id = Tweens::MoveTo(g, {8, 4, 0}, p);
    // Zero is the id a refused start returns.
    ASSERT_NE(id, 0u);
    Seconds(0.5f);
    EXPECT_NEAR(X(g), 2.0f, kTol);
    EXPECT_NEAR(g->transform().position().y, 1.0f, kTol);
    EXPECT_TRUE(Tweens::IsRunning(id));
    Seconds(0.5f);
    // Compared without tolerance: the last frame must write the target itself, not a sum of steps
    // that comes close to it.
    EXPECT_EQ(g->transform().position(), glm::vec3(8, 4, 0));
    EXPECT_FALSE(Tweens::IsRunning(id));
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    GameObject* g = Make("Late");
    Tweens::MoveTo(g, {10, 0, 0}, Timed(1.0f, 0.5f));
    Seconds(0.25f);
    g->transform().SetPosition({2, 0, 0});  // moved by someone else during the delay
    Seconds(0.25f);
    EXPECT_NEAR(X(g), 2.0f, kTol);
    // A start value read at the call would put the midpoint at (0 + 10) / 2 = 5. Read when the
    // delay ends it is (2 + 10) / 2 = 6.
    Seconds(0.5f);
    EXPECT_NEAR(X(g), 6.0f, kTol);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(g), 10.0f);
}

TEST_F(TweenTest, AtTimeScaleZeroOnlyRealTimeTweensAdvance) {
    GameObject* scaled = Make("Scaled");
    GameObject* real = Make("Real");
    TweenParams p = Timed(1.0f);
    Tweens::MoveTo(scaled, {10, 0, 0}, p);
    // The same params serve both tweens; the scaled one was started before this flag is set and
    // must not pick it up.
    p.realTime = true;
    Tweens::MoveTo(real, {10, 0, 0}, p);
    engine::Time::SetTimeScale(0.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(scaled), 0.0f);
    EXPECT_NEAR(X(real), 5.0f, kTol);
    engine::Time::SetTimeScale(2.0f);
    // Seconds counts unscaled time. At scale 2 these 0.25 s are 0.5 s for the scaled tween, which
    // goes from 0 to 5, while the real-time one adds 0.25 s to its earlier 0.5 s and reaches 7.5.
    Seconds(0.25f);
    EXPECT_NEAR(X(scaled), 5.0f, kTol);
    EXPECT_NEAR(X(real), 7.5f, kTol);
}

// A world target of (4, 0) is ((4 - 10) / 2, (0 - 5) / 2) = (-3, -2.5) in the parent's space. A
// local target of (4, 0) is (10 + 4 * 2, 5) = (18, 5) in the world. Checking both spaces in both
// cases shows which one the tween wrote.
TEST_F(TweenTest, LocalAndWorldMovesUnderAMovedParent) {
    struct Case {
        bool isLocal;
        glm::vec3 expectWorld, expectLocal;
    };
    // The parent sits at (10, 5, 0) with scale 2; both tweens target (4, 0, 0).
    const Case cases[] = {
        {false, {4, 0, 0}, {-3, -2.5f, 0}},
        {true, {18, 5, 0}, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isLocal ? "local" : "world");
        GameObject* parent = Make("Parent");
        parent->transform().SetPosition({10, 5, 0});
        parent->transform().SetLocalScale(glm::vec3(2.0f));
        GameObject* child = Make("Child", &parent->transform());
        TweenParams p = Timed(0.5f);
        p.isLocal = c.isLocal;
        Tweens::MoveTo(child, {4, 0, 0}, p);
        Seconds(0.5f);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().position(), c.expectWorld, kTol)));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(child->transform().localPosition(), c.expectLocal, kTol)));
        engine::Engine::Get().DestroyImmediate(parent);
    }
}

TEST_F(TweenTest, FromTweenJumpsAfterTheDelayAndComesBack) {
    GameObject* g = Make("Popup");
    g->transform().SetLocalScale(glm::vec3(1.0f));
    Tweens::ScaleFrom(g, glm::vec3(0.0f), Timed(1.0f, 0.5f));
    Seconds(0.25f);
    // Still the object's own scale: with a delay, the from value must not show until the delay is
    // over.
    EXPECT_EQ(g->transform().localScale(), glm::vec3(1.0f));
    Seconds(0.25f);
    // The wider tolerance covers one frame of progress past the jump, about 1/60 = 0.017 on a
    // one-second tween.
    EXPECT_NEAR(g->transform().localScale().x, 0.0f, 0.02f);
    Seconds(0.5f);
    EXPECT_NEAR(g->transform().localScale().x, 0.5f, kTol);
    Seconds(0.5f);
    EXPECT_EQ(g->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, FromTweenWithoutDelayTakesTheFromValueAtOnce) {
    GameObject* g = Make("Banner");
    g->transform().SetPosition({3, 0, 0});
    Tweens::MoveFrom(g, {-7, 0, 0}, Timed(1.0f));
    // Read before a single frame has run, so the start call itself has to write the from value.
    EXPECT_FLOAT_EQ(X(g), -7.0f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(X(g), 3.0f);
}

TEST_F(TweenTest, RotateToTurnsTheShortWayAndRotateBySpinsFully) {
    GameObject* a = Make("Short");
    a->transform().SetEulerAngles({0, 0, 350});
    Tweens::RotateTo(a, {0, 0, 10}, Timed(1.0f));
    Seconds(0.5f);
    // Halfway from 350 to 10 the short way is 0, not 180.
    EXPECT_NEAR(glm::dot(a->transform().up(), glm::vec3(0, 1, 0)), 1.0f, kTol);

    GameObject* b = Make("Spin");
    // A full turn ends in the orientation it began with, so blending between start and end
    // rotation would show no motion. Up pointing down at half time proves that 180 degrees were
    // really travelled.
    Tweens::RotateBy(b, {0, 0, 360}, Timed(1.0f));
    Seconds(0.5f);
    EXPECT_NEAR(glm::dot(b->transform().up(), glm::vec3(0, -1, 0)), 1.0f, kTol);
    Seconds(0.5f);
    EXPECT_NEAR(glm::dot(b->transform().up(), glm::vec3(0, 1, 0)), 1.0f, kTol);
}

TEST_F(TweenTest, CompletionCallsTheNamedOperationOnTheReceiverOnce) {
    GameObject* g = Make("Mover");
    GameObject* listener = Make("Listener");
    auto* r = listener->AddComponent<Receiver>();
    auto* own = g->AddComponent<Receiver>();
    TweenParams p = Timed(0.5f);
    p.onComplete = "Done";
    p.onCompleteTarget = listener;
    Tweens::MoveTo(g, {1, 0, 0}, p);
    // With no target set, completion goes to the object being tweened. The first tween must still
    // call the listener, although the params it was given are changed here.
    p.onCompleteTarget.Reset();  // the tweened object itself
    Tweens::ScaleTo(g, glm::vec3(2.0f), p);
    // The check at 0.45 s and the one at 0.55 s bracket the end at 0.5 s; the last half second
    // then shows that a finished tween doesn't report again.
    Seconds(0.45f);
    EXPECT_EQ(r->done, 0);
    Seconds(0.1f);
    EXPECT_EQ(r->done, 1);
    EXPECT_EQ(own->done, 1);
    Seconds(0.5f);
    EXPECT_EQ(r->done, 1);
}

TEST_F(TweenTest, CompletionWithoutAMatchingOperationIsIgnored) {
    GameObject* g = Make("Mover");
    auto* r = g->AddComponent<Receiver>();
    GameObject* plain = Make("Plain");
    TweenParams p = Timed(0.2f);
    p.onComplete = "NoSuchOperation";
    Tweens::MoveTo(g, {1, 0, 0}, p);
    p.onComplete = "Done";
    // A target that is set but lacks the operation gets no substitute: the call must not fall back
    // to g, whose Receiver does have Done. Both tweens still run to their end and leave the count
    // at zero.
    p.onCompleteTarget = plain;  // has no component with Done
    Tweens::ScaleTo(g, glm::vec3(2.0f), p);
    Seconds(0.5f);
    EXPECT_EQ(r->done, 0);
    EXPECT_FLOAT_EQ(X(g), 1.0f);
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, DestroyedReceiverOrObjectMeansNoCall) {
    struct Case {
        const char* what;
        bool destroyObject;
    };
    for (const Case c : {Case{"receiver destroyed", false}, Case{"object destroyed", true}}) {
        SCOPED_TRACE(c.what);
        GameObject* g = Make("Mover");
        GameObject* listener = Make("Listener");
        auto* mine = g->AddComponent<Receiver>();
        auto* r = listener->AddComponent<Receiver>();
        int actions = 0;
        TweenParams p = Timed(0.5f);
        p.onComplete = "Done";
        p.onCompleteTarget = listener;
        // Unlike Done, the action needs no receiver, so it tells whether the tween itself
        // completed.
        p.onCompleteAction = [&] { ++actions; };
        Tweens::MoveTo(g, {1, 0, 0}, p);
        Seconds(0.25f);
        // Halfway through the tween. Losing the listener only silences the named call, and the
        // move and the action go on; losing the tweened object ends the tween with neither.
        engine::Engine::Get().Destroy(c.destroyObject ? g : listener);
        Seconds(0.5f);
        // Each branch reads only the Receiver whose object is still alive, then destroys that
        // object so the next case starts afresh.
        if (c.destroyObject) {
            EXPECT_EQ(r->done, 0);
            EXPECT_EQ(actions, 0);
            engine::Engine::Get().DestroyImmediate(listener);
        } else {
            EXPECT_EQ(mine->done, 0);
            EXPECT_FLOAT_EQ(X(g), 1.0f);
            EXPECT_EQ(actions, 1);
            engine::Engine::Get().DestroyImmediate(g);
        }
        EXPECT_EQ(Tweens::Count(), 0u);
    }
}

TEST_F(TweenTest, ValueTweenCallsTheUpdateOperationWithTheCurrentValue) {
    GameObject* g = Make("Counter");
    auto* r = g->AddComponent<Receiver>();
    GameObject* other = Make("Elsewhere");
    auto* remote = other->AddComponent<Receiver>();
    TweenParams p = Timed(0.5f);
    p.onUpdate = "OnValue";
    p.onComplete = "Done";
    Tweens::ValueTo(g, {0, 100}, {10, 0}, p);
    // Only the update target moves to the other object. The completion target stays unset, so both
    // tweens report Done to g, which is why r counts two.
    p.onUpdateTarget = other;
    Tweens::ValueTo(g, {0, 0}, {1, 1}, p);
    // A frame is 1/60 s, so 15 frames are half of the 0.5 s tween: x is 5 on its way to 10 and y
    // is 50 on its way down from 100.
    Frames(15);
    ASSERT_EQ(r->values.size(), 15u);
    EXPECT_NEAR(r->values.back().x, 5.0f, kTol);
    EXPECT_NEAR(r->values.back().y, 50.0f, kTol);
    // That makes 35 frames in all, yet 30 values: one update for each frame of the tween, the last
    // carrying the exact end value, and none afterwards.
    Frames(20);
    ASSERT_EQ(r->values.size(), 30u);
    EXPECT_EQ(r->values.back(), glm::vec2(10, 0));
    ASSERT_EQ(remote->values.size(), 30u);
    EXPECT_EQ(remote->values.back(), glm::vec2(1, 1));
    EXPECT_EQ(r->done, 2);
}

TEST_F(TweenTest, ValueTweenWithACallback) {
    GameObject* g = Make("Owner");
    std::vector<glm::vec2> seen;
    Tweens::ValueTo(g, {1, 1}, {3, 5}, Timed(0.5f), [&](const glm::vec2& v) { seen.push_back(v); });
    Seconds(1.0f);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_EQ(seen.back(), glm::vec2(3, 5));
}

TEST_F(TweenTest, FadeDrivesAFadableOrTheAlphaOfATintable) {
    GameObject* canvas = Make("Group");
    auto* fade = canvas->AddComponent<tweentest::FadeBox>();
    GameObject* image = Make("Image");
    image->AddComponent<Receiver>();  // not fadable: skipped
    auto* tint = image->AddComponent<tweentest::TintBox>();
    tint->color = {0.2f, 0.4f, 0.6f, 1.0f};
    ASSERT_NE(Tweens::FadeTo(canvas, 0.0f, Timed(1.0f)), 0u);
    ASSERT_NE(Tweens::FadeTo(image, 0.0f, Timed(1.0f)), 0u);
    Seconds(0.5f);
    EXPECT_NEAR(fade->value, 0.5f, kTol);
    EXPECT_NEAR(tint->color.a, 0.5f, kTol);
    // A fade may write the alpha alone; red, green and blue must come through unchanged, to the
    // bit.
    EXPECT_EQ(glm::vec3(tint->color), glm::vec3(0.2f, 0.4f, 0.6f));
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(fade->value, 0.0f);
    EXPECT_FLOAT_EQ(tint->color.a, 0.0f);

    // Here the component is passed instead of its object. It jumps to 1 at once and returns to the
    // 0 that the earlier fade left behind.
    Tweens::FadeFrom(fade, 1.0f, Timed(0.5f));
    EXPECT_FLOAT_EQ(fade->value, 1.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(fade->value, 0.0f);
}

TEST_F(TweenTest, FadeOrTintOnAnObjectWithoutTargetsIsRefused) {
    GameObject* g = Make("Bare");
    // A refusal returns id 0, logs the object's name and leaves no tween in the system.
    EXPECT_EQ(Tweens::FadeTo(g, 0.0f), 0u);
    EXPECT_EQ(Tweens::ColorTo(g, glm::vec4(1.0f)), 0u);
    EXPECT_TRUE(engine::Log::Contains("Bare has nothing to fade"));
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenTest, ColorToAndFromDriveTheWholeTint) {
    GameObject* image = Make("Image");
    auto* tint = image->AddComponent<tweentest::TintBox>();
    tint->color = {0.2f, 0.4f, 0.6f, 1.0f};
    Tweens::ColorTo(image, {1, 0, 0, 0}, Timed(1.0f));
    Seconds(0.5f);
    // Halfway between (0.2, 0.4, 0.6, 1) and (1, 0, 0, 0), channel by channel.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(tint->color, glm::vec4(0.6f, 0.2f, 0.3f, 0.5f), kTol)));
    Seconds(0.5f);
    EXPECT_EQ(tint->color, glm::vec4(1, 0, 0, 0));
    Tweens::ColorFrom(tint, {0, 0, 1, 1}, Timed(0.5f));
    EXPECT_EQ(tint->color, glm::vec4(0, 0, 1, 1));
    Seconds(0.5f);
    EXPECT_EQ(tint->color, glm::vec4(1, 0, 0, 0));
}

TEST_F(TweenTest, StopByNameOrObjectLeavesValuesWithoutCompletion) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* bChild = Make("BChild", &b->transform());
    auto* ra = a->AddComponent<Receiver>();
    TweenParams p = Timed(1.0f);
    p.name = "slide";
    p.onComplete = "Done";
    Tweens::MoveTo(a, {10, 0, 0}, p);
    p.name = "other";
    Tweens::MoveTo(b, {10, 0, 0}, p);
    Tweens::MoveTo(bChild, {10, 0, 0}, p);
    Seconds(0.5f);
    Tweens::Stop("slide");
    // The true argument takes in the children as well, so bChild stops along with b.
    Tweens::Stop(b, true);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_FALSE(Tweens::IsTweening(bChild));
    Seconds(1.0f);
    // The tweens ran half of their second before the stop, so both objects stay at 5 rather than
    // going back to 0 or on to 10.
    EXPECT_NEAR(X(a), 5.0f, kTol);
    EXPECT_NEAR(X(b), 5.0f, kTol);
    EXPECT_EQ(ra->done, 0);
}

TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    GameObject* g = Make("Button");
    auto* r = g->AddComponent<Receiver>();
    TweenParams p = Timed(1.0f);
    p.onComplete = "Done";
    Tweens::ScaleTo(g, glm::vec3(3.0f), p);
    Tweens::MoveTo(g, {4, 0, 0}, Timed(1.0f));  // another kind: keeps running
    Seconds(0.5f);
    // Replacement waits for the delay: the first scale is at 2 now and keeps growing for another
    // 0.25 s, at 2 units a second.
    Tweens::ScaleTo(g, glm::vec3(1.0f), Timed(0.5f, 0.25f));
    Seconds(0.25f);
    // The first scale ran until the second one started.
    EXPECT_NEAR(g->transform().localScale().x, 2.5f, kTol);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(X(g), 4.0f);
    // The first scale was replaced before its end, so its Done is never called.
    EXPECT_EQ(r->done, 0);
}

TEST_F(TweenTest, InactiveObjectsWait) {
    GameObject* g = Make("Hidden");
    Tweens::MoveTo(g, {10, 0, 0}, Timed(1.0f));
    Seconds(0.5f);
    // The tween is paused, not dropped: its clock stands still while the object is inactive, and
    // the missing half second is played after reactivation.
    g->SetActive(false);
    Seconds(1.0f);
    EXPECT_NEAR(X(g), 5.0f, kTol);
    g->SetActive(true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(g), 10.0f);
}

TEST_F(TweenTest, CompletionCanChainTheNextTween) {
    GameObject* g = Make("Chain");
    TweenParams p = Timed(0.5f);
    // Starts a tween of the same kind on the same object from inside the completion of the old
    // one. The new tween must survive the old one's removal, and because it carries no action of
    // its own, the chain ends there.
    p.onCompleteAction = [g] { Tweens::MoveTo(g, {0, 0, 0}, Timed(0.5f)); };
    Tweens::MoveTo(g, {6, 0, 0}, p);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(g), 6.0f);
    EXPECT_TRUE(Tweens::IsTweening(g));
    Seconds(0.25f);
    EXPECT_NEAR(X(g), 3.0f, kTol);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(X(g), 0.0f);
}

TEST_F(TweenTest, WithoutATweenSystemNothingStarts) {
    // Takes away the system that SetUp made, leaving the static calls with nothing to run on.
    tweens.reset();
    GameObject* g = Make("Lonely");
    EXPECT_EQ(Tweens::MoveTo(g, {1, 0, 0}), 0u);
    EXPECT_TRUE(engine::Log::Contains("no tween system"));
    EXPECT_EQ(Tweens::MoveTo(nullptr, {1, 0, 0}), 0u);
}

}  // namespace
