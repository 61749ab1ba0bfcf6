/*
 * Checks the TweenController facade, which starts colour, fade, move and value tweens and reports
 * their end by calling a named method. Most tests tween one Box object whose FadeBox and TintBox
 * components expose the value being driven. Time is advanced in small fixed steps, and the Box is
 * then compared with the point the curve should have reached. Completions are seen through
 * captured log lines or through a Receiver whose methods are registered for lookup by name.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/ui/TweenController.h"
#include "support/EngineFixture.h"
#include "support/TweenTargets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Log;
using game::ColorTween;
using game::FadeTween;
using game::MoveTween;
using game::TweenController;

constexpr float kTol = 1e-3f;
constexpr float kStep = 0.01f;

using testsupport::FadeBox;
using testsupport::TintBox;

// Receives completions and value updates by name.
class Receiver : public engine::Component {
public:
    int enabled = 0;
    std::vector<glm::vec2> values;
    void EnablePopup() { ++enabled; }
    void OnValue(glm::vec2 v) { values.push_back(v); }
    // The facade is given method names as strings, so both methods must be registered under
    // exactly these names to be reachable.
    static void Reflect(engine::TypeBuilder<Receiver>& t) {
        t.Method("EnablePopup", &Receiver::EnablePopup).Method("OnValue", &Receiver::OnValue);
    }
};

class TweenControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::TypeRegistry::Instance().Register<Receiver>("TweenFacadeTestReceiver");
        tweens = std::make_unique<engine::TweenSystem>();
        auto& scenes = engine::SceneManager::Instance();
        facade = scenes.CreateObject("GameController")->AddComponent<TweenController>();
        box = scenes.CreateObject("Box");
        fade = box->AddComponent<FadeBox>();
        tint = box->AddComponent<TintBox>();
        // Drops lines logged during set-up, so that counts and LastLines see just what the test
        // causes.
        Log::ClearCapture();
    }
    void TearDown() override {
        tweens.reset();
        EngineFixture::TearDown();
    }

    // The last `n` log lines, oldest first.
    static std::vector<std::string> LastLines(size_t n) {
        const auto& lines = Log::Captured();
        std::vector<std::string> out;
        // With 5 lines and n = 2 this starts at index 3. If fewer than n lines exist it starts at
        // 0 and returns them all; the check also keeps the unsigned subtraction from wrapping.
        for (size_t i = lines.size() >= n ? lines.size() - n : 0; i < lines.size(); ++i) out.push_back(lines[i].text);
        return out;
    }
    void Step(float seconds) { Seconds(seconds, kStep); }
    glm::vec3 Pos() const { return box->transform().position(); }

    std::unique_ptr<engine::TweenSystem> tweens;
    // This and the pointers below refer to objects in the scene, which owns them; the fixture does
    // not free them.
    TweenController* facade = nullptr;
    GameObject* box = nullptr;
    FadeBox* fade = nullptr;
    TintBox* tint = nullptr;
};

// Colour logs 1 and fade logs 2, each followed by its duration on a line of its own. A move logs
// nothing, which is why the capture is cleared before it.
TEST_F(TweenControllerTest, ColourAndFadeLogTheirNumberThenTheDuration) {
    facade->MakeTween({1, 0, 0, 1}, ColorTween::ColorTo, box, 0.4f);
    EXPECT_EQ(LastLines(2), (std::vector<std::string>{"1", "0.4"}));
    facade->MakeTween(FadeTween::FadeTo, box, 0.0f, 1.0f);
    EXPECT_EQ(LastLines(2), (std::vector<std::string>{"2", "1"}));

    Log::ClearCapture();
    facade->MakeTween(MoveTween::MoveTo, box, 1, 2, 3);
    EXPECT_TRUE(Log::Captured().empty());
}

// This overload is given no delay, yet nothing moves for the first 0.05 s. After 0.04 s red is
// still 0. After 0.10 s in total the one-second tween has run for 0.05 s, so red is near 0.05.
TEST_F(TweenControllerTest, ColourWaitsFiftyMillisecondsWhateverTheCaller) {
    facade->MakeTween({1, 0, 0, 1}, ColorTween::ColorTo, box, 1.0f);
    Step(0.04f);
    EXPECT_NEAR(tint->color.r, 0.0f, kTol);
    Step(0.06f);  // 0.05 s of the tween itself
    EXPECT_NEAR(tint->color.r, 0.05f, 0.011f);
}

struct DelayCase {
    const char* kind;
    float delay;
};

TEST_F(TweenControllerTest, FadeAndMoveWaitExactlyTheirDelay) {
    for (const DelayCase c : {DelayCase{"fade", 0.0f}, {"fade", 0.3f}, {"move", 0.0f}, {"move", 0.3f}}) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.delay));
        // Each case ends half way through its tween. Without this the old tween would go on
        // driving the box during the next case.
        engine::Tweens::StopAll();
        fade->value = 1.0f;
        box->transform().SetPosition({0, 0, 0});
        if (std::string(c.kind) == "fade")
            facade->MakeTween(FadeTween::FadeTo, box, 0.0f, 1.0f, "linear", "OnCompleteTween", c.delay);
        else
            facade->MakeTween(MoveTween::MoveTo, box, 10, 0, 0, 1.0f, engine::Ease::Linear, false, "OnCompleteTween",
                              nullptr, c.delay);
        // Brings both kinds to a 0 to 1 scale: the fade falls from 1 to 0, and the move runs from
        // x = 0 to 10.
        auto progress = [&] { return std::string(c.kind) == "fade" ? 1.0f - fade->value : Pos().x / 10.0f; };
        if (c.delay > 0.0f) {
            Step(c.delay - 0.02f);
            EXPECT_NEAR(progress(), 0.0f, kTol);
            Step(0.52f);
        } else {
            Step(0.5f);
        }
        EXPECT_NEAR(progress(), 0.5f, 0.011f);
    }
}

TEST_F(TweenControllerTest, TextCurvesShapeColourAndFade) {
    facade->MakeTween(FadeTween::FadeTo, box, 0.0f, 1.0f, "easeInCubic");
    Step(0.5f);
    // Cubic ease-in at half time is 0.5 cubed, or 0.125, so a fade from 1 to 0 stands at 0.875. A
    // linear one would be at 0.5.
    EXPECT_NEAR(fade->value, 1.0f - 0.125f, 0.01f);
}

// Each default completion that finds its method on the facade adds one "Tween Complete" line, so
// the running count shows who was told. Move and fade raise it to 2, and it must stay there for
// the rest of the test.
TEST_F(TweenControllerTest, CompletionGoesToTheFacadeUnlessAReceiverIsNamed) {
    facade->MakeTween(MoveTween::MoveTo, box, 0, 5, 0, 0.2f);
    Step(0.3f);
    EXPECT_EQ(Log::Count("Tween Complete"), 1u);

    facade->MakeTween(FadeTween::FadeTo, box, 0.5f, 0.2f);
    Step(0.3f);
    EXPECT_EQ(Log::Count("Tween Complete"), 2u);

    // The colour tween's default completion name is no operation of the facade.
    facade->MakeTween({0, 1, 0, 1}, ColorTween::ColorTo, box, 0.2f);
    // 0.3 s covers the colour tween's 0.05 s wait and its 0.2 s run, so the unchanged count is not
    // just a tween that has yet to finish.
    Step(0.3f);
    EXPECT_EQ(Log::Count("Tween Complete"), 2u);

    GameObject* popup = engine::SceneManager::Instance().CreateObject("Popup");
    auto* receiver = popup->AddComponent<Receiver>();
    facade->MakeTween(MoveTween::MoveTo, popup, 0, 0, 0, 0.2f, engine::Ease::OutCubic, true, "EnablePopup", popup);
    Step(0.3f);
    EXPECT_EQ(receiver->enabled, 1);
    EXPECT_EQ(Log::Count("Tween Complete"), 2u);
}

TEST_F(TweenControllerTest, EachMoveKindDrivesItsTransformProperty) {
    GameObject* parent = engine::SceneManager::Instance().CreateObject("Parent");
    // The offset parent tells local and world moves apart. A local move to x = 1 leaves the box at
    // 11 in the world, while a world move to 1 needs a local x of -9. The bool after the ease
    // selects local when true.
    parent->transform().SetPosition({10, 0, 0});
    box->transform().SetParent(&parent->transform(), false);

    facade->MakeTween(MoveTween::MoveTo, box, 1, 2, 3, 0.1f, engine::Ease::Linear, true);
    Step(0.2f);
    EXPECT_NEAR(box->transform().localPosition().x, 1.0f, kTol);

    facade->MakeTween(MoveTween::MoveTo, box, 1, 2, 3, 0.1f, engine::Ease::Linear, false);
    Step(0.2f);
    EXPECT_NEAR(Pos().x, 1.0f, kTol);
    EXPECT_NEAR(Pos().z, 3.0f, kTol);

    facade->MakeTween(MoveTween::ScaleTo, box, 2, 2, 2, 0.1f);
    Step(0.2f);
    EXPECT_NEAR(box->transform().localScale().y, 2.0f, kTol);

    facade->MakeTween(MoveTween::RotateBy, box, 0, 0, 90, 0.1f);
    Step(0.2f);
    EXPECT_NEAR(box->transform().eulerAngles().z, 90.0f, 0.01f);
}

// An unknown kind is logged as an error with its number. The move still arrives at x = 4 and the
// colour at blue 1, while the fade ends at 1 and not at the 0 passed in.
TEST_F(TweenControllerTest, UnknownKindsAreReportedByNumber) {
    facade->MakeTween(static_cast<MoveTween>(7), box, 4, 0, 0, 0.1f);
    EXPECT_TRUE(Log::Contains("tweenType 7 does not exist"));
    Step(0.2f);
    EXPECT_NEAR(Pos().x, 4.0f, kTol);

    facade->MakeTween(static_cast<FadeTween>(2), box, 0.0f, 0.1f);
    EXPECT_TRUE(Log::Contains("tweenType 2 does not exist"));
    Step(0.2f);
    EXPECT_NEAR(fade->value, 1.0f, kTol);

    facade->MakeTween({0, 0, 1, 1}, static_cast<ColorTween>(5), box, 0.1f);
    EXPECT_TRUE(Log::Contains("tweenType 5 does not exist"));
    Step(0.3f);
    EXPECT_NEAR(tint->color.b, 1.0f, kTol);

    for (const auto& line : Log::Captured()) {
        // Other captured lines, such as the numbers logged by the fade and colour tweens, are not
        // errors and are skipped.
        if (line.text.starts_with("tweenType")) {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    }
}

// A time scale of 0 stops scaled time, so reaching the targets proves that all four tweens run on
// unscaled time. Stepping 0.5 s leaves room for the longest of them, the colour tween with 0.05 s
// of waiting and 0.4 s of running.
TEST_F(TweenControllerTest, EverythingRunsWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.0f);
    GameObject* popup = engine::SceneManager::Instance().CreateObject("Popup");
    auto* receiver = popup->AddComponent<Receiver>();
    popup->transform().SetPosition({0, 1080, 0});

    facade->MakeTween(MoveTween::MoveTo, popup, 0, 0, 0, 0.4f, engine::Ease::OutCubic, true, "EnablePopup", popup);
    facade->MakeTween(FadeTween::FadeTo, box, 0.0f, 0.4f);
    facade->MakeTween({1, 1, 1, 1}, ColorTween::ColorTo, box, 0.4f);
    facade->ValueTo({0, 0}, {4, 8}, 0.4f, "OnValue", popup);
    Step(0.5f);

    EXPECT_NEAR(popup->transform().position().y, 0.0f, kTol);
    EXPECT_EQ(receiver->enabled, 1);
    EXPECT_NEAR(fade->value, 0.0f, kTol);
    EXPECT_NEAR(tint->color.g, 1.0f, kTol);
    // Stops the test if no value arrived, since back() and the middle index below need at least
    // one.
    ASSERT_FALSE(receiver->values.empty());
    EXPECT_NEAR(receiver->values.back().y, 8.0f, kTol);
    // x runs from 0 to 4 in about 40 steps of 0.1, so the middle sample lies near 2. The tolerance
    // of 0.2 allows two samples either way.
    EXPECT_NEAR(receiver->values[receiver->values.size() / 2].x, 2.0f, 0.2f);
}

}  // namespace
