/*
 * Checks the easing curves by value, and the mapping between curves and their names in both
 * directions. A table with one midpoint per curve drives the shared checks at the start, middle
 * and end, while Spring and Punch are also sampled along their length because they swing. The name
 * tests cover lenient spelling, a round trip through every enum value, and the fallback for
 * unknown names.
 */
#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Ease;
namespace Easing = engine::Easing;

// Pairs a curve with its expected value at half time; the ends need no column because they follow
// one rule.
struct CurvePoint {
    Ease ease;
    float half;
};

// Values at t = 1/2 worked out from each curve's formula.
const CurvePoint kCurves[] = {
    {Ease::Linear, 0.5f},
    {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f}, {Ease::OutQuart, 0.9375f}, {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f}, {Ease::OutQuint, 0.96875f}, {Ease::InOutQuint, 0.5f},
    {Ease::InSine, 0.292893f}, {Ease::OutSine, 0.707107f}, {Ease::InOutSine, 0.5f},
    {Ease::InExpo, 0.03125f}, {Ease::OutExpo, 0.96875f}, {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 0.133975f}, {Ease::OutCirc, 0.866025f}, {Ease::InOutCirc, 0.5f},
    {Ease::Spring, 1.050975f},
    {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
    {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f}, {Ease::InOutBack, 0.5f},
    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
    {Ease::Punch, -0.0270633f},
};

TEST(EaseTest, CurvesAtStartMiddleAndEnd) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(Easing::Name(c.ease));
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f);
        // The table holds rounded decimals, hence the wider tolerance than at the ends. InCubic
        // gives 0.5 cubed, or 0.125, and OutCubic mirrors it as 1 - 0.125 = 0.875.
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.half, 1e-4f);
        // Punch is a shake that returns to where it began, so it ends at 0 while the other curves
        // end at 1.
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, 1.0f), c.ease == Ease::Punch ? 0.0f : 1.0f);
        // Outside 0..1 the curve holds its ends.
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, 2.0f), Easing::Evaluate(c.ease, 1.0f));
    }
}

TEST(EaseTest, SpringOvershootsAndSettlesPunchShakesAroundZero) {
    float springMax = 0.0f, punchMin = 0.0f, punchMax = 0.0f;
    // Samples from 0.01 to 0.99 and leaves out both ends, whose values are fixed and say nothing
    // about the swing.
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        springMax = std::max(springMax, Easing::Evaluate(Ease::Spring, t));
        punchMin = std::min(punchMin, Easing::Evaluate(Ease::Punch, t));
        punchMax = std::max(punchMax, Easing::Evaluate(Ease::Punch, t));
    }
    EXPECT_GT(springMax, 1.05f);
    // Close to the end the swing must have died down, so that the step to the exact end value is
    // not visible as a jump.
    EXPECT_NEAR(Easing::Evaluate(Ease::Spring, 0.99f), 1.0f, 0.02f);
    EXPECT_GT(punchMax, 0.5f);
    EXPECT_LT(punchMin, -0.1f);
    EXPECT_NEAR(Easing::Evaluate(Ease::Punch, 0.99f), 0.0f, 0.01f);
}

TEST(EaseTest, AcceptsITweenStyleNamesInAnyCase) {
    // The "ease" prefix is optional and case is ignored, so inOutQuad and easeoutbounce are both
    // accepted.
    const std::pair<const char*, Ease> cases[] = {
        {"linear", Ease::Linear},         {"easeInCubic", Ease::InCubic},    {"easeOutCubic", Ease::OutCubic},
        {"easeInOutSine", Ease::InOutSine}, {"spring", Ease::Spring},        {"punch", Ease::Punch},
        {"EaseOutBack", Ease::OutBack},   {"inOutQuad", Ease::InOutQuad},   {"easeoutbounce", Ease::OutBounce},
    };
    for (const auto& [name, ease] : cases) EXPECT_EQ(Easing::FromName(name), ease) << name;
    EXPECT_FALSE(engine::Log::Contains("unknown easing curve"));
}

TEST(EaseTest, EveryCurveNameReadsBackAsItsCurve) {
    // Walks the enum by number, which relies on its values running without gaps from 0 to Punch as
    // the last one.
    for (int i = 0; i <= static_cast<int>(Ease::Punch); ++i) {
        const auto e = static_cast<Ease>(i);
        Ease read = Ease::Linear;
        ASSERT_TRUE(Easing::TryFromName(Easing::Name(e), read)) << i;
        EXPECT_EQ(read, e) << Easing::Name(e);
    }
    // Fails when a curve is added after Punch or when the name table and the enum differ in
    // length, so the loop above cannot silently skip a curve.
    EXPECT_EQ(engine::EnumNames<Ease>::names.size(), static_cast<size_t>(Ease::Punch) + 1);
}

TEST(EaseTest, UnknownNameIsLinearWithAWarning) {
    engine::Log::ClearCapture();
    // Starts as Spring and not as Linear, so the check below can tell an untouched output from one
    // that was set to the fallback. TryFromName leaves the choice to its caller, while FromName
    // settles on Linear and logs the name.
    Ease out = Ease::Spring;
    EXPECT_FALSE(Easing::TryFromName("wobbly", out));
    EXPECT_EQ(out, Ease::Spring);
    EXPECT_EQ(Easing::FromName("wobbly"), Ease::Linear);
    EXPECT_TRUE(engine::Log::Contains("unknown easing curve 'wobbly'"));
}

}  // namespace
