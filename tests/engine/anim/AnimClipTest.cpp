/*
 * Checks how a clip turns a flat list of timed Euler keys into per-bone tracks and samples them.
 * MakeClip fills the fields and calls Prepare, after which the tests read tracks and duration. The
 * value tests compare Sample with angles worked out by hand. The bit tests take Wrap and
 * SampleWrapped separately and demand identical floats, so that neither a remembered segment nor
 * the wrapping can alter a pose.
 */
#include "engine/anim/AnimClip.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using engine::AnimClip;

AnimClip MakeClip(bool loop, bool smooth, float length, std::vector<engine::AnimKey> keys) {
    AnimClip c;
    c.name = "Test";
    c.loop = loop;
    c.smooth = smooth;
    c.length = length;
    c.keys = std::move(keys);
    // Comes after the fields are set, because the tests read tracks and duration from a prepared
    // clip.
    c.Prepare();
    return c;
}

// Leg comes first because its key is first in the list: both bones have a key at 0 s, and Arm
// precedes Leg in the alphabet. With length 0 the duration is the last key's time.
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
    // At 0.25 s smoothing gives 3 * 0.25^2 - 2 * 0.25^3 = 0.15625 of the 90 degrees. At 1.5 s the
    // angle is halfway from 90 to 360, since numbers are blended and not the shortest rotation.
    // The 3 s loop at 2.5 s is halfway from the last key back to the first, 180.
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

// The gap from the last key to the first crosses the wrap, from 0.75 s to 1.25 s. Times 0 and 1
// both lie in its middle, giving 20; 0.875 s is a quarter of the way from 30 to 10, giving 25.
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

using Bits = std::array<uint32_t, 3>;

// Starting from any segment, a sample finds the keys the search finds (the search runs for a
// segment past the keys) and gives the same bits: on keys, between them, on a jump (two keys
// at one time), wrapped around and held at the ends.
TEST(AnimClipTest, ASampleFromAnySegmentGivesTheSearchedOnesBits) {
    const std::vector<engine::AnimKey> keys = {{0.1f, "B", {0, 0, 10}}, {0.25f, "B", {0, 5, 40}},
                                               {0.25f, "B", {0, 0, -20}}, {0.4f, "B", {30, 0, 90}},
                                               {0.45f, "B", {0, 0, 0}}};
    for (const bool loop : {false, true})
        for (const bool smooth : {false, true}) {
            const auto clip = MakeClip(loop, smooth, 0.6f, keys);
            const auto& track = clip.tracks()[0];
            std::vector<float> times = {-0.5f, 0.0f, 0.1f, 0.25f, 0.4f, 0.45f, 0.59f, 1.3f};
            for (float t = 0.0f; t < 0.6f; t += 0.0123f) times.push_back(t);
            for (const float time : times) {
                const float t = clip.Wrap(time);
                // An index of keys.size() lies past every segment and forces the search, whose
                // result is the yardstick below.
                size_t searched = keys.size();
                const glm::vec3 want = clip.SampleWrapped(track, t, searched);
                EXPECT_EQ(std::bit_cast<Bits>(clip.SampleWrapped(track, t)),
                          std::bit_cast<Bits>(want));
                for (size_t from = 0; from <= keys.size(); ++from) {
                    size_t segment = from;
                    const glm::vec3 got = clip.SampleWrapped(track, t, segment);
                    ASSERT_EQ(std::bit_cast<Bits>(got), std::bit_cast<Bits>(want))
                        << "loop " << loop << " smooth " << smooth << " at " << t << " from " << from;
                    // Where the search leaves no valid index, only the pose can be compared.
                    if (searched < keys.size()) {
                        EXPECT_EQ(segment, searched) << t << " from " << from;
                    }
                }
            }
        }
}

// A loop's time into its round is the remainder fmod gives, to the bit (its sign of zero too),
// for the times a game accumulates, times next to a whole number of rounds, and far ones.
TEST(AnimClipTest, ALoopWrapsTimeToTheExactRemainder) {
    // fmod keeps the sign of the time, so a negative remainder gets one length added: -0.2 in
    // rounds of 0.5 becomes 0.3. A remainder of -0.0 is not below zero and keeps its sign.
    const auto reference = [](float time, float length) {
        float r = std::fmod(time, length);
        if (r < 0.0f) r += length;
        return r;
    };
    for (const float length : {0.3f, 0.5f, 1.0f / 3.0f, 0.7f, 1e-3f, 2.75f}) {
        const auto clip = MakeClip(true, false, length, {{0.0f, "B", {0, 0, 0}}, {length, "B", {0, 0, 360}}});
        std::vector<float> times = {0.0f, -0.0f, -0.2f, -7.5f, 1e9f, 3e38f, std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::denorm_min(), length * 16777216.0f};
        for (float t = 0.0f; t < 2000.0f; t += 1.0f / 60.0f) times.push_back(t);
        // Runs through 1, 4, 13, 40 and so on; below 2^24 a float holds each count exactly. Three
        // neighbours on either side catch a quotient rounded into the wrong round.
        for (int rounds = 1; rounds < 1 << 24; rounds = rounds * 3 + 1) {
            const float whole = static_cast<float>(rounds) * length;
            float below = whole, above = whole;
            for (int i = 0; i < 3; ++i) {
                below = std::nextafter(below, 0.0f);
                above = std::nextafter(above, std::numeric_limits<float>::max());
                times.insert(times.end(), {below, whole, above});
            }
        }
        for (const float t : times)
            ASSERT_EQ(std::bit_cast<uint32_t>(clip.Wrap(t)), std::bit_cast<uint32_t>(reference(t, length)))
                << t << " in rounds of " << length;
        const float nan = clip.Wrap(std::numeric_limits<float>::quiet_NaN());
        // NaN has many bit patterns, so this asks only that it stays NaN.
        EXPECT_TRUE(std::isnan(nan));
    }
    // Held clips keep the time as it is.
    EXPECT_EQ(MakeClip(false, false, 0.5f, {{0.0f, "B", {0, 0, 0}}}).Wrap(7.25f), 7.25f);
}

}  // namespace
