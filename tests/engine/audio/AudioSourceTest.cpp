/*
 * Drives AudioSource components on the silent clock and checks both what a source reports and
 * which voices it has in the shared mixer. A call on a source starts, pauses or ends voices under
 * its owner; running frames then moves them on, and the source reads its time back. The clip
 * itself has one voice, while each one-shot adds another that follows the source's volume, pause
 * and stop. Tests that loop over cases remove their sources between rounds, so that old voices do
 * not count in the next.
 */
#include "AudioFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace audiotest {
namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioSourceTest : public AudioFixture {
protected:
    void SetUp() override {
        // The base setup comes first because WriteClip writes into the asset folder it prepares.
        // Music lasts 0.5 s and Blip 0.1 s, the lengths that the timings below rely on.
        AudioFixture::SetUp();
        music = WriteClip("Music", 0.5f, 2);
        blip = WriteClip("Blip", 0.1f);
    }
    // Playing on awake is switched off so that voices appear only when a test asks for them. The
    // extra fields are pasted in as they are, so they must begin with a comma.
    AudioSource* Quiet(const std::string& more = {}) {
        return MakeSource(R"("clip": ")" + music + R"(", "playOnAwake": false)" + more);
    }
    std::string music, blip;
};

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClipAndEndAfterTheirLength) {
    auto* s = Quiet(R"(, "loop": true)");
    ASSERT_NE(s, nullptr);
    s->Play();
    const auto clip = AudioClip::Load(blip);
    s->PlayOneShot(clip);
    Seconds(0.05f);
    s->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(CountPlaying("Blip"), 2u);
    EXPECT_EQ(CountPlaying("Music"), 1u);
    Seconds(0.075f);  // the first has ended, the second has not
    // At 0.125 s the first one-shot is past its end at 0.1, while the second, begun at 0.05, lasts
    // until 0.15. The volume of 0.5 confirms which one is left.
    ASSERT_EQ(CountPlaying("Blip"), 1u);
    for (const auto& v : Voices())
        if (v.clip == "Blip") {
            EXPECT_FLOAT_EQ(v.volume, 0.5f);
        }
    Seconds(0.05f);
    EXPECT_EQ(CountPlaying("Blip"), 0u);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysPastItsLengthAndAClipWithoutOneEnds) {
    for (const bool loop : {true, false}) {
        auto* s = Quiet(loop ? R"(, "loop": true)" : "");
        s->Play();
        Seconds(0.3f);
        EXPECT_TRUE(s->isPlaying()) << loop;
        EXPECT_NEAR(s->time(), 0.3f, 1e-3f) << loop;
        Seconds(0.4f);
        EXPECT_EQ(s->isPlaying(), loop) << loop;
        // After 0.7 s a 0.5 s loop stands 0.2 s into its second pass; a clip that has ended
        // reports 0.
        EXPECT_NEAR(s->time(), loop ? 0.2f : 0.0f, 1e-3f) << loop;
        engine::Engine::Get().DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    auto* s = Quiet();
    s->Play();
    s->PlayOneShot(AudioClip::Load(blip));
    Seconds(0.05f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // CountPlaying leaves out paused voices, so this 0 does not mean that the one-shot ended; it
    // is counted again after UnPause.
    EXPECT_EQ(CountPlaying("Blip"), 0u);
    const float held = s->time();
    Seconds(1.0f);
    // A full second passes, longer than either clip, so a voice that kept running while paused
    // would have ended.
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(CountPlaying("Blip"), 1u);
    Seconds(0.1f);
    EXPECT_NEAR(s->time(), held + 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndTheOneShotsAndPlayStartsOver) {
    auto* s = Quiet();
    s->Play();
    s->PlayOneShot(AudioClip::Load(blip));
    Seconds(0.2f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(Voices().empty());
    s->Play();
    Seconds(0.1f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Playing again restarts the clip's single voice; a second voice would make the clip overlap
    // itself.
    EXPECT_EQ(Voices().size(), 1u);
}

TEST_F(AudioSourceTest, VolumeIsClampedAndReachesWhatPlays) {
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.4f, 0.4f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    for (const auto& [set, expected] : cases) {
        auto* fromJson = Quiet(R"(, "volume": )" + std::to_string(set));
        EXPECT_FLOAT_EQ(fromJson->volume(), expected) << set;
        auto* s = Quiet();
        s->Play();
        s->PlayOneShot(AudioClip::Load(blip), 0.5f);
        s->SetVolume(set);
        EXPECT_FLOAT_EQ(s->volume(), expected) << set;
        for (const auto& v : Voices()) {
            // Keeps to the owner of the newest voice, which is s, as it has just started both of
            // its sounds.
            if (v.owner != Voices().back().owner) continue;
            // A one-shot follows later volume changes but keeps its own scale: setting 0.4 gives
            // 0.4 for the clip and 0.2 for the one-shot. Out-of-range values are clamped before
            // the scale is applied, so 3 gives 0.5.
            EXPECT_FLOAT_EQ(v.volume, v.oneShot ? expected * 0.5f : expected) << set;
        }
        engine::Engine::Reset();
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    for (const bool playOnAwake : {true, false}) {
        auto* s = MakeSource(R"("clip": ")" + music + R"(", "playOnAwake": )" + (playOnAwake ? "true" : "false"));
        EXPECT_EQ(s->isPlaying(), playOnAwake);
        Seconds(0.2f);
        // Switching the source off and on after 0.2 s must start the clip from 0 again, not resume
        // it. Without playOnAwake, enabling leaves the source silent.
        s->SetEnabled(false);
        s->SetEnabled(true);
        EXPECT_EQ(s->isPlaying(), playOnAwake);
        EXPECT_FLOAT_EQ(s->time(), 0.0f);
        engine::Engine::Reset();
    }
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsEverything) {
    enum class How { Disable, Deactivate, Destroy, DestroyComponent };
    for (const How how : {How::Disable, How::Deactivate, How::Destroy, How::DestroyComponent}) {
        auto* s = Quiet(R"(, "loop": true)");
        s->Play();
        s->PlayOneShot(AudioClip::Load(blip));
        // Both voices must exist first, or the check for none at the end would prove nothing.
        ASSERT_EQ(Voices().size(), 2u);
        switch (how) {
            case How::Disable: s->SetEnabled(false); break;
            case How::Deactivate: s->gameObject()->SetActive(false); break;
            case How::Destroy: engine::Engine::Get().Destroy(s->gameObject()); break;
            case How::DestroyComponent: engine::Engine::Get().Destroy(s); break;
        }
        // Gives Destroy a frame to take effect before the voices are counted.
        Frames(1);
        EXPECT_TRUE(Voices().empty()) << static_cast<int>(how);
        engine::Engine::Reset();
    }
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotStartSounds) {
    auto* s = Quiet();
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(AudioClip::Load(blip));
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, AMissingClipIsLoggedAndPlaysNothing) {
    auto* s = MakeSource(R"("clip": "Sounds/Gone")");
    // The source is still built when its clip cannot be found. It then has a null clip, and the
    // play calls must do nothing.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(engine::Log::Contains("audio: no clip Sounds/Gone"));
    EXPECT_EQ(s->clip(), nullptr);
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioSourceTest, AudioRunsOnUnscaledTime) {
    auto* s = Quiet();
    s->Play();
    // A scale of 0 stops scaled game time, yet the sound must still move on by the full 0.25 s.
    engine::Time::SetTimeScale(0.0f);
    Seconds(0.25f);
    EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOldOne) {
    auto* s = Quiet(R"(, "loop": true)");
    s->Play();
    s->SetClip(AudioClip::Load(blip));
    // Setting a clip ends the old voice but does not start the new clip, which needs its own Play.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(CountPlaying("Music"), 0u);
    s->Play();
    EXPECT_EQ(CountPlaying("Blip"), 1u);
}

}  // namespace
}  // namespace audiotest
