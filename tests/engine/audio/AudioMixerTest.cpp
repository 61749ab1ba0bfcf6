/*
 * Checks the mixer directly, without sources or a device, using clips made in memory. Voices are
 * started with an owner number and move on either through Mix, which also writes stereo output, or
 * through Advance, which only passes time. Ramp clips make a voice's place readable from a single
 * output sample. Owner controls, the hold on the whole mixer and the voice limit are then judged
 * by which voices remain and where they stand.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioMixer;

// The right level is used only for stereo; a mono clip holds just the left one.
std::shared_ptr<const AudioClip> Constant(int channels, int64_t frames, float left, float right = 0.0f) {
    std::vector<float> s;
    for (int64_t i = 0; i < frames; ++i) {
        s.push_back(left);
        if (channels == 2) s.push_back(right);
    }
    return AudioClip::FromSamples("Const", channels, std::move(s));
}

// Sample i has the value i / frames, so an output of 0.1 from a 1000-frame ramp means the voice
// stood at frame 100.
std::shared_ptr<const AudioClip> Ramp(int64_t frames) {
    std::vector<float> s;
    for (int64_t i = 0; i < frames; ++i) s.push_back(static_cast<float>(i) / static_cast<float>(frames));
    return AudioClip::FromSamples("Ramp", 1, std::move(s));
}

std::vector<float> Mix(AudioMixer& m, int frames) {
    // The buffer starts at 7, outside the range of clipped output, so a sample that Mix leaves
    // unwritten or merely adds to shows up.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 7.0f);
    m.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixerTest, MixesVoicesWithTheirGainMonoToBothSides) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::shared_ptr<const AudioClip>, AudioMixer::VoiceDesc>> voices;
        float left, right;
    };
    // The values after a clip are owner, source volume, one-shot scale, loop and one-shot flag. In
    // the last case the third voice has scale 0 and adds nothing, so 0.75 + 0.75 = 1.5 is cut to
    // 1.
    const Case cases[] = {
        {"nothing playing is silence", {}, 0.0f, 0.0f},
        {"mono on both sides, source volume", {{Constant(1, 64, 0.5f), {1, 0.5f}}}, 0.25f, 0.25f},
        {"stereo keeps its sides, one-shot scale", {{Constant(2, 64, 0.2f, -0.4f), {1, 1.0f, 0.5f}}}, 0.1f, -0.2f},
        {"voices add up", {{Constant(1, 64, 0.25f), {1}}, {Constant(2, 64, 0.25f, -0.5f), {2}}}, 0.5f, -0.25f},
        {"the sum is clipped",
         {{Constant(1, 64, 0.75f), {1}}, {Constant(1, 64, 0.75f), {2}}, {Constant(1, 64, -0.5f), {3, 1.0f, 0.0f}}},
         1.0f,
         1.0f},
    };
    for (const Case& c : cases) {
        AudioMixer m;
        for (const auto& [clip, desc] : c.voices) m.Start(clip, desc);
        const auto out = Mix(m, 32);
        for (int i = 0; i < 32; ++i) {
            ASSERT_FLOAT_EQ(out[2 * i], c.left) << c.what << " frame " << i;
            ASSERT_FLOAT_EQ(out[2 * i + 1], c.right) << c.what << " frame " << i;
        }
    }
}

TEST(AudioMixerTest, LoopWrapsInsideABufferAndAOneShotEndsInIt) {
    AudioMixer m;
    const auto ramp = Ramp(100);
    const auto loop = m.Start(ramp, {1, 1.0f, 1.0f, true});
    const auto once = m.Start(Constant(1, 30, 0.5f), {2, 1.0f, 1.0f, false, true});
    // 250 frames take the 100-frame loop through two and a half passes in one call, leaving it at
    // frame 50. The one-shot fills only the first 30 frames and is gone when the call returns.
    const auto out = Mix(m, 250);
    for (int i = 0; i < 250; ++i) {
        const float expected = ramp->samples()[static_cast<size_t>(i % 100)] + (i < 30 ? 0.5f : 0.0f);
        ASSERT_FLOAT_EQ(out[2 * i], std::min(expected, 1.0f)) << i;
    }
    EXPECT_TRUE(m.Exists(loop));
    EXPECT_FALSE(m.Exists(once));
    EXPECT_FLOAT_EQ(m.TimeOf(loop), 50.0f / AudioClip::kSampleRate);
}

TEST(AudioMixerTest, PausedVoicesAreSilentAndHoldTheirPlace) {
    AudioMixer m;
    const auto v = m.Start(Ramp(1000), {9});
    Mix(m, 100);
    m.SetOwnerPaused(9, true);
    const auto silent = Mix(m, 100);
    for (float s : silent) ASSERT_EQ(s, 0.0f);
    m.Advance(1.0);
    EXPECT_FLOAT_EQ(m.TimeOf(v), 100.0f / AudioClip::kSampleRate);
    m.SetOwnerPaused(9, false);
    const auto resumed = Mix(m, 1);
    // Sample 100 of 1000 comes next, so neither the silent mix nor the second of Advance moved the
    // paused voice.
    EXPECT_FLOAT_EQ(resumed[0], 0.1f);
}

TEST(AudioMixerTest, AHeldMixerIsSilentAndEveryVoiceKeepsItsPlace) {
    AudioMixer m;
    const auto music = m.Start(Ramp(1000), {1, 1.0f, 1.0f, true});
    const auto shot = m.Start(Ramp(150), {2, 1.0f, 1.0f, false, true});
    const auto own = m.Start(Ramp(1000), {3});
    Mix(m, 100);
    // One voice is also paused by its owner before the hold, to show that releasing the hold does
    // not undo an owner's pause.
    m.SetOwnerPaused(3, true);
    m.SetHeld(true);
    EXPECT_TRUE(m.held());
    for (float s : Mix(m, 100)) ASSERT_EQ(s, 0.0f);
    m.Advance(1.0);
    // The one-shot has not run out while held.
    EXPECT_TRUE(m.Exists(shot));
    EXPECT_FLOAT_EQ(m.TimeOf(music), 100.0f / AudioClip::kSampleRate);
    // The first frame after release is the sum of music at 100/1000 and the one-shot at 100/150.
    // The third voice would add another 0.1 if it had been released too.
    m.SetHeld(false);
    // Released: the voices go on from where they were; one paused by its source stays paused.
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.1f + 100.0f / 150.0f);
    EXPECT_TRUE(m.IsPaused(own));
    m.SetHeld(true);
    // Clear lifts the hold along with removing the voices, so a mixer emptied while held is not
    // silent for what starts next.
    m.Clear();
    EXPECT_FALSE(m.held());
}

TEST(AudioMixerTest, AdvanceCarriesFractionsOfAFrame) {
    AudioMixer m;
    const auto v = m.Start(Ramp(AudioClip::kSampleRate * 4), {1});
    // Each step is exactly 735 frames, so sixty of them make one second.
    for (int i = 0; i < 60; ++i) m.Advance(1.0 / 60.0);
    EXPECT_NEAR(m.TimeOf(v), 1.0, 1.0 / AudioClip::kSampleRate);
    // Each step is half a frame. 441 of them add 220.5 frames, or 0.005 s; if the fraction were
    // dropped on every call, the voice would stay at 1.0.
    for (int i = 0; i < 441; ++i) m.Advance(1.0 / 88200.0);
    EXPECT_NEAR(m.TimeOf(v), 1.005, 1.0 / AudioClip::kSampleRate);
}

TEST(AudioMixerTest, ControlsReachOnlyTheirOwnersVoices) {
    AudioMixer m;
    const auto clip = Constant(1, 1000, 0.5f);
    const auto a = m.Start(clip, {1, 1.0f});
    const auto b = m.Start(clip, {2, 1.0f, 0.5f, false, true});
    // The owner's volume is multiplied by the voice's own one-shot scale and does not replace it:
    // 0.5 * 0.5 gives the 0.25 expected below.
    m.SetOwnerVolume(2, 0.5f);
    m.SetOwnerPaused(1, true);
    auto voices = m.Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].volume, 1.0f);
    EXPECT_TRUE(voices[0].paused);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);
    EXPECT_FALSE(voices[1].paused);
    m.StopOwner(2);
    EXPECT_TRUE(m.Exists(a));
    EXPECT_FALSE(m.Exists(b));
    // A null clip starts nothing and returns 0, the id that stands for no voice.
    EXPECT_EQ(m.Start(nullptr, {1}), 0u);
}

TEST(AudioMixerTest, AFullMixerMakesRoomByDroppingTheOldestOneShot) {
    AudioMixer m;
    const auto clip = Constant(1, 1000, 0.1f);
    // The loop is older than every one-shot, so dropping simply the oldest voice would end the
    // music.
    const auto music = m.Start(clip, {1, 1.0f, 1.0f, true});
    const auto oldest = m.Start(clip, {2, 1.0f, 1.0f, false, true});
    while (m.voiceCount() < AudioMixer::kMaxVoices) m.Start(clip, {2, 1.0f, 1.0f, false, true});
    // The mixer is full here. Starting one more must drop the first one-shot, keep the count at
    // kMaxVoices and still return a usable id.
    const auto newest = m.Start(clip, {2, 1.0f, 1.0f, false, true});
    EXPECT_NE(newest, 0u);
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(m.Exists(music));
    EXPECT_FALSE(m.Exists(oldest));
    EXPECT_TRUE(m.Exists(newest));
}

}  // namespace
