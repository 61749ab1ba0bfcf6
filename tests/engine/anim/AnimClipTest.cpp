#include "engine/anim/AnimClip.h"

#include <gtest/gtest.h>

namespace {

using engine::AnimClip;

AnimClip MakeClip(bool loop, bool smooth, float length, std::vector<engine::AnimKey> keys) {
    AnimClip c;
    c.name = "Test";
    c.loop = loop;
    c.smooth = smooth;
    c.length = length;
    c.keys = std::move(keys);
    c.Prepare();
    return c;
}

TEST(AnimClipTest, KeysGroupIntoTracksByBoneInTimeOrder) {
    const auto clip = MakeClip(false, false, 0.0f,
                               {{0.5f, "Leg", {0, 0, 10}}, {0.0f, "Arm", {1, 0, 0}}, {0.0f, "Leg", {0, 0, 0}}});
    ASSERT_EQ(clip.tracks().size(), 2u);
    EXPECT_EQ(clip.tracks()[0].bone, "Leg");
    EXPECT_FLOAT_EQ(clip.tracks()[0].keys.front().time, 0.0f);
    EXPECT_EQ(clip.tracks()[1].bone, "Arm");
    EXPECT_FLOAT_EQ(clip.duration(), 0.5f);
}

TEST(AnimClipTest, SamplesBetweenKeys) {
    // Keys of the Z angle: 0 at 0 s, 90 at 1 s, 360 at 2 s.
    const std::vector<engine::AnimKey> keys = {{0.0f, "B", {0, 0, 0}}, {1.0f, "B", {0, 0, 90}}, {2.0f, "B", {0, 0, 360}}};
    struct Case {
        const char* what;
        bool loop, smooth;
        float length, time, z;
    };
    const Case cases[] = {
        {"on a key", false, false, 0.0f, 1.0f, 90.0f},
        {"halfway, linear", false, false, 0.0f, 0.5f, 45.0f},
        {"angles past 180 stay turns", false, false, 0.0f, 1.5f, 225.0f},
        {"smooth eases in", false, true, 0.0f, 0.25f, 90.0f * 0.15625f},
        {"smooth is halfway at half", false, true, 0.0f, 1.5f, 225.0f},
        {"held before the first key", false, false, 0.0f, -1.0f, 0.0f},
        {"held after the last key", false, false, 0.0f, 5.0f, 360.0f},
        {"a loop wraps", true, false, 0.0f, 2.5f, 45.0f},
        {"a loop longer than its keys goes back to the first", true, false, 3.0f, 2.5f, 180.0f},
    };
    for (const Case& c : cases) {
        const auto clip = MakeClip(c.loop, c.smooth, c.length, keys);
        EXPECT_NEAR(clip.Sample(clip.tracks()[0], c.time).z, c.z, 1e-3f) << c.what;
    }
}

TEST(AnimClipTest, ALoopStartingAfterZeroWrapsFromItsLastKey) {
    const auto clip = MakeClip(true, false, 1.0f, {{0.25f, "B", {0, 0, 10}}, {0.75f, "B", {0, 0, 30}}});
    EXPECT_NEAR(clip.Sample(clip.tracks()[0], 0.0f).z, 20.0f, 1e-3f);
    EXPECT_NEAR(clip.Sample(clip.tracks()[0], 0.5f).z, 20.0f, 1e-3f);
    EXPECT_NEAR(clip.Sample(clip.tracks()[0], 1.0f).z, 20.0f, 1e-3f);
    EXPECT_NEAR(clip.Sample(clip.tracks()[0], 0.875f).z, 25.0f, 1e-3f);
}

TEST(AnimClipTest, OneKeyHoldsItsPose) {
    const auto clip = MakeClip(true, true, 0.0f, {{0.3f, "B", {10, 20, 30}}});
    EXPECT_EQ(clip.Sample(clip.tracks()[0], 7.0f), glm::vec3(10, 20, 30));
}

}  // namespace
