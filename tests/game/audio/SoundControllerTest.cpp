/*
 * Drives a sound controller frame by frame and checks its own flags as well as what reaches the
 * audio sources and the mixer. A test starts with effects at 0.8, music at 0.2 and a holder object
 * without sources; a channel's source appears on the holder when the channel is first used. Volume
 * changes and fades are noted first and carried to the sources by later frames, so the number of
 * frames between a call and a check is part of what is tested. Fades move by a known step per
 * frame, which lets the expected volumes be worked out from frame counts.
 */
#include "TempSounds.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/SoundController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;
using engine::Log;
using game::SoundController;

// Slack for volumes that a fade has summed up from many small float steps.
constexpr float kTol = 1e-4f;
constexpr float kFrame = 1.0f / 60.0f;

class SoundControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the sound folder is placed under its dataDir.
        // The mixer is shared by the whole process, so voices an earlier test left playing are
        // cleared before anything is counted.
        EngineFixture::SetUp();
        AudioMixer::Shared().Clear();
        // This folder goes to the front of the asset roots, so a name that also exists among the
        // real assets resolves to the short tone made here, with a known length.
        sounds = std::make_unique<testsupport::TempSounds>(dataDir / "assets");
        // Three seconds is longer than any test plays these, so none of them runs out by itself in
        // the middle of a fade.
        for (const char* name : {"MainSound", "OtherLoop", "FootstepSound", "hoverSound"}) sounds->Add(name, 3.0f);
        sounds->Add("ButtonSound", 0.3f);
        sounds->AddBroken("BrokenSound");
        auto& scenes = engine::SceneManager::Instance();
        holder = scenes.CreateObject("SoundHolder");
        sc = scenes.CreateObject("GameController")->AddComponent<SoundController>();
        sc->InitializeSoundManager(0.8f, 0.2f);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Puts the former asset roots back and empties the clip cache, so no later test is handed
        // a clip read from this folder. One test has already reset the pointer by now, and
        // resetting it again does nothing.
        sounds.reset();
        AudioMixer::Shared().Clear();
    }

    std::vector<AudioSource*> Sources() const { return holder->GetComponents<AudioSource>(); }
    static std::vector<AudioMixer::VoiceInfo> VoicesOf(const std::string& clip) {
        std::vector<AudioMixer::VoiceInfo> out;
        for (const auto& v : AudioMixer::Shared().Voices())
            if (v.clip == clip) out.push_back(v);
        return out;
    }
    // Dereferences the controller's handle, so it may be used only after a call has created the
    // loop source. Tests that expect no source look at the handle itself instead.
    AudioSource& Loop() const { return *sc->loopAudioSource; }
    AudioSource& Fx() const { return *sc->fxAudioSource; }
    // Music playing at full volume, its fade-in over.
    void MusicAtFullVolume() {
        // The target is raised before the loop starts, so the fade runs from 0 to 1. At one unit
        // per second that takes one second, and the 1.1 seconds below leave a margin.
        sc->InitializeSoundManager(0.8f, 1.0f);
        sc->AddLoopSound(holder, "MainSound");
        Seconds(1.1f);
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_FALSE(sc->fadeIn);
        ASSERT_NEAR(Loop().volume(), 1.0f, kTol);
    }

    std::unique_ptr<testsupport::TempSounds> sounds;
    GameObject* holder = nullptr;
    SoundController* sc = nullptr;
};

TEST_F(SoundControllerTest, InitialisingSwitchesOnlyPositiveChannelsOn) {
    struct Case {
        float fx, music;
        bool fxOn, musicOn;
    };
    // The flag asks for a volume above zero, while the volume itself is kept as given: the music
    // volume of -1 leaves the channel off and is still stored as -1, not clamped to 0.
    for (const Case c : {Case{0.8f, 0.2f, true, true}, {0.0f, 0.5f, false, true}, {0.3f, -1.0f, true, false}}) {
        auto* fresh = holder->AddComponent<SoundController>();
        fresh->InitializeSoundManager(c.fx, c.music);
        EXPECT_EQ(fresh->fxOn, c.fxOn);
        EXPECT_EQ(fresh->musicOn, c.musicOn);
        EXPECT_EQ(fresh->currentFxVolume, c.fx);
        EXPECT_EQ(fresh->currentMusicVolume, c.music);
    }
    // A later zero leaves the flags as they were.
    sc->InitializeSoundManager(0.0f, 0.0f);
    EXPECT_TRUE(sc->fxOn);
    EXPECT_TRUE(sc->musicOn);
    EXPECT_EQ(sc->GetFxVolume(), 0.0f);
}

TEST_F(SoundControllerTest, EffectsBeforeTheFirstFrameAreDropped) {
    Log::ClearCapture();
    sc->AddFxSound(holder, "ButtonSound");
    EXPECT_TRUE(Log::Captured().empty());
    // The clip is looked up before the controller decides whether it may start a sound. That is
    // why a missing name is logged even now, while an existing one is dropped without a word.
    sc->AddFxSound(holder, "NoSuchSound");
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, "nu exista sunetu Sounds/NoSuchSound");
    EXPECT_EQ(Log::Captured()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(Sources().empty());

    // The first frame is what allows sounds to start, so tests that play effects run one before
    // anything else.
    Frames(1);
    EXPECT_TRUE(sc->canStartSound);
    EXPECT_FLOAT_EQ(sc->fadeInTime, 1.0f);
    EXPECT_FLOAT_EQ(sc->fadeOutTime, 0.35f);
    sc->AddFxSound(holder, "ButtonSound");
    sc->AddFxSound(holder, "ButtonSound");
    const auto voices = VoicesOf("ButtonSound");
    ASSERT_EQ(voices.size(), 2u);  // one-shots overlap
    EXPECT_TRUE(voices[0].oneShot);
    // Source volume times a one-shot scale of the source volume.
    EXPECT_NEAR(voices[0].volume, 0.8f * 0.8f, kTol);
}

TEST_F(SoundControllerTest, ChannelsStandOnTheHolderInOrderOfFirstUse) {
    Frames(1);
    GameObject* other = engine::SceneManager::Instance().CreateObject("Other");
    sc->AddFxSound(holder, "ButtonSound");
    sc->AddSpecialSound(holder, "FootstepSound");
    sc->AddLoopSound(holder, "MainSound");
    sc->AddSpecialPowerSound(holder, "hoverSound");
    // Both channels already have their source on the first holder, so naming another object
    // neither moves them nor gives that object a source.
    sc->AddFxSound(other, "ButtonSound");
    sc->AddLoopSound(other, "OtherLoop");

    EXPECT_TRUE(other->GetComponents<AudioSource>().empty());
    const std::vector<AudioSource*> expected{sc->fxAudioSource.Get(), sc->specialAudioSource.Get(),
                                             sc->loopAudioSource.Get(), sc->specialPowerAudioSource.Get()};
    EXPECT_EQ(Sources(), expected);
}

TEST_F(SoundControllerTest, VolumeSettersClampAndOnlyMusicLogsTheSum) {
    // Plain functions rather than member-function pointers: GCC 12's undefined-behaviour
    // sanitizer reports a call through one as a misaligned access (a compiler fault).
    using Setter = void (*)(SoundController&, float);
    const Setter music = [](SoundController& s, float v) { s.SetMusicVolume(v); };
    const Setter fx = [](SoundController& s, float v) { s.SetFxVolume(v); };
    struct Case {
        Setter set;
        float SoundController::*field;
        float start, adjust, stored;
        const char* logged;
    };
    // The setters add to the stored volume rather than replace it. Music logs the sum before it is
    // clamped to the range 0 to 1: 0.8 + 0.5 logs 1.3 and stores 1, and 0.25 - 0.5 logs -0.25 and
    // stores 0.
    const Case cases[] = {
        {music, &SoundController::musicVolume, 0.8f, 0.5f, 1.0f, "1.3"},
        {music, &SoundController::musicVolume, 0.25f, -0.5f, 0.0f, "-0.25"},
        {music, &SoundController::musicVolume, 0.25f, 0.5f, 0.75f, "0.75"},
        {fx, &SoundController::fxVolume, 0.8f, -2.0f, 0.0f, nullptr},
        {fx, &SoundController::fxVolume, 0.5f, 0.25f, 0.75f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adjust);
        // Written straight into the field, so each case starts from its own volume and nothing is
        // logged or flagged before the setter runs.
        sc->*c.field = c.start;
        sc->volumeChanged = false;
        Log::ClearCapture();
        c.set(*sc, c.adjust);
        EXPECT_FLOAT_EQ(sc->*c.field, c.stored);
        EXPECT_TRUE(sc->volumeChanged);
        if (c.logged) {
            ASSERT_EQ(Log::Captured().size(), 1u);
            EXPECT_EQ(Log::Captured()[0].text, c.logged);
        } else {
            EXPECT_TRUE(Log::Captured().empty());
        }
    }
}

TEST_F(SoundControllerTest, SwitchingAChannelTwiceRestoresItsVolume) {
    Frames(1);
    sc->AddFxSound(holder, "ButtonSound");
    sc->AddLoopSound(holder, "MainSound");
    // Long enough for the fade-in to reach 0.2. While a fade-in runs, a changed music volume
    // waits, and the checks after one frame below would fail.
    Seconds(0.5f);

    // Switching off zeroes the working volume but leaves the current one at 0.8, which is where
    // the second switch finds the value to restore.
    sc->ChangeFxState();
    sc->ChangeMusicState();
    EXPECT_FALSE(sc->fxOn);
    EXPECT_FALSE(sc->musicOn);
    EXPECT_EQ(sc->fxVolume, 0.0f);
    EXPECT_FLOAT_EQ(sc->currentFxVolume, 0.8f);
    Frames(1);
    EXPECT_EQ(Fx().volume(), 0.0f);
    EXPECT_EQ(Loop().volume(), 0.0f);

    sc->ChangeFxState();
    sc->ChangeMusicState();
    EXPECT_TRUE(sc->fxOn);
    EXPECT_FLOAT_EQ(sc->fxVolume, 0.8f);
    EXPECT_FLOAT_EQ(sc->musicVolume, 0.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(Fx().volume(), 0.8f);
    EXPECT_FLOAT_EQ(Loop().volume(), 0.2f);
    EXPECT_FALSE(sc->volumeChanged);
}

TEST_F(SoundControllerTest, MusicFadesInAtOneUnitPerSecondTowardsTheCurrentMusicVolume) {
    Frames(1);
    sc->AddLoopSound(holder, "MainSound");
    EXPECT_TRUE(Loop().isPlaying());
    EXPECT_TRUE(Loop().loop());
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_TRUE(sc->fadeIn);

    Frames(6);
    EXPECT_NEAR(Loop().volume(), 6 * kFrame, kTol);

    // Applied once the fade is over; the fade already aims at the new volume.
    sc->SetMusicVolume(0.3f);
    Seconds(0.3f);
    EXPECT_TRUE(sc->fadeIn);
    EXPECT_TRUE(sc->volumeChanged);
    EXPECT_GT(Loop().volume(), 0.2f + kFrame);
    Seconds(0.2f);
    EXPECT_FALSE(sc->fadeIn);
    EXPECT_FALSE(sc->volumeChanged);
    EXPECT_FLOAT_EQ(Loop().volume(), 0.5f);
}

TEST_F(SoundControllerTest, ANewLoopWithFadeCutsTheOldOneAtOnce) {
    Frames(1);
    sc->AddLoopSound(holder, "MainSound");
    Seconds(0.5f);
    ASSERT_FALSE(sc->fadeIn);

    // The old loop is silenced within the call, but the clip is exchanged only in the next frame.
    // That frame leaves the volume at 0, so the new fade is counted from the frame after it: six
    // frames give 0.1.
    sc->AddLoopSound(holder, "OtherLoop");
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_TRUE(sc->fadeOutLoop);
    EXPECT_TRUE(sc->startNewLoop);

    Frames(1);
    EXPECT_EQ(Loop().clip()->name(), "OtherLoop");
    EXPECT_TRUE(Loop().isPlaying());
    EXPECT_TRUE(Loop().loop());
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_FALSE(sc->fadeOutLoop);
    EXPECT_FALSE(sc->startNewLoop);
    EXPECT_TRUE(sc->fadeIn);
    EXPECT_TRUE(VoicesOf("MainSound").empty());

    Frames(6);
    EXPECT_NEAR(Loop().volume(), 6 * kFrame, kTol);
}

TEST_F(SoundControllerTest, ALoopWithoutFadeStartsAtTheVolumeItWasGiven) {
    Frames(1);
    sc->AddLoopSound(holder, "MainSound", false, false);
    EXPECT_TRUE(Loop().isPlaying());
    EXPECT_FALSE(Loop().loop());
    EXPECT_FALSE(sc->fadeIn);
    // Without a fade nothing brings the music volume to the source, however many frames pass.
    Frames(10);
    EXPECT_EQ(Loop().volume(), 0.0f);
    // Adding zero keeps the volume at 0.2 but still marks it as changed, and the next frame then
    // applies it to the source.
    sc->SetMusicVolume(0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Loop().volume(), 0.2f);
}

TEST_F(SoundControllerTest, FadeOutsRunAtNormalSpeedAndCutBelowATenth) {
    MusicAtFullVolume();
    sc->StopSoundsWithFade();
    // The fade takes off 1 / 0.35 per second. After 0.3 seconds 0.143 is left, still above a
    // tenth, so the fade goes on; the next 0.1 seconds pass that limit and the rest is cut to
    // exactly 0.
    Seconds(0.3f);
    EXPECT_NEAR(Loop().volume(), 1.0f - 0.3f / 0.35f, 1e-3f);
    EXPECT_TRUE(sc->fadeOutLoop);
    Seconds(0.1f);
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_FALSE(sc->fadeOutLoop);
    EXPECT_TRUE(sc->fadeOutComplete);
    EXPECT_TRUE(sc->canStartSound);
    EXPECT_TRUE(Loop().isPlaying());  // silent, not stopped
}

TEST_F(SoundControllerTest, WhilePausedFadeOutsProgressAndFadeInsStall) {
    MusicAtFullVolume();
    sc->AddFxSound(holder, "ButtonSound");
    engine::Time::SetTimeScale(0.0f);

    sc->StopSoundsWithFade();
    EXPECT_TRUE(sc->fadeOutFx);
    // With the time scale at 0 a fade-out still moves, by 0.02 / 0.35 = 0.057 a frame. Both
    // channels lose the same amount whatever volume they began at, so the effects reach the end
    // before the music.
    Frames(1);
    EXPECT_NEAR(Loop().volume(), 1.0f - 0.02f / 0.35f, kTol);
    EXPECT_NEAR(Fx().volume(), 0.8f - 0.02f / 0.35f, kTol);

    // Dropped quietly while fading.
    Log::ClearCapture();
    const size_t voices = VoicesOf("ButtonSound").size();
    sc->AddFxSound(holder, "ButtonSound");
    EXPECT_EQ(VoicesOf("ButtonSound").size(), voices);
    EXPECT_TRUE(Log::Captured().empty());

    // Sixteen steps in all leave the music at 1 - 16 * 0.057 = 0.086. The limit of a tenth is
    // tested at the start of a step, so it takes a seventeenth to cut the volume to 0.
    Frames(15);
    EXPECT_GT(Loop().volume(), 0.0f);
    Frames(1);
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_FALSE(sc->fadeOutLoop);
    EXPECT_FALSE(sc->fadeOutFx);
    EXPECT_TRUE(sc->canStartSound);

    sc->StopMusic();
    sc->AddLoopSound(holder, "OtherLoop");
    // A fade-in moves by scaled frame time, which is zero here, so it stays pending at volume 0
    // and begins only when the scale returns to 1.
    Frames(30);
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_TRUE(sc->fadeIn);
    engine::Time::SetTimeScale(1.0f);
    Frames(3);
    EXPECT_NEAR(Loop().volume(), 3 * kFrame, kTol);
}

TEST_F(SoundControllerTest, MutingHoldsMusicAndEffectsButLeavesTheRunsChannels) {
    Frames(1);
    sc->AddLoopSound(holder, "MainSound");
    sc->AddFxSound(holder, "ButtonSound", true);
    sc->AddSpecialSound(holder, "FootstepSound");
    sc->AddSpecialPowerSound(holder, "hoverSound");
    // A special loop starts silent and is heard only once the caller sets its volume, so the two
    // calls below are needed before muting can show that it spares these channels.
    EXPECT_EQ(sc->specialAudioSource->volume(), 0.0f);
    sc->SetVolumeOnSpecialSound(1.0f);
    sc->SetVolumeOnSpecialPowerSound(0.5f);

    sc->MuteAllSounds();
    EXPECT_TRUE(sc->stopAllSounds);
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_TRUE(Loop().isPaused());
    EXPECT_TRUE(Fx().isPaused());
    // The fade-in gives up at its next step.
    Frames(1);
    EXPECT_FALSE(sc->fadeIn);
    EXPECT_EQ(Loop().volume(), 0.0f);
    EXPECT_EQ(sc->specialAudioSource->volume(), 1.0f);
    EXPECT_EQ(sc->specialPowerAudioSource->volume(), 0.5f);
    EXPECT_TRUE(sc->specialAudioSource->isPlaying());

    // Muted: volumes stay where muting put them.
    sc->SetFxVolume(0.1f);
    Frames(2);
    EXPECT_EQ(Fx().volume(), 0.0f);
    // Asking for the same sound again while muted does not put its volume back to the 0 of a first
    // start.
    sc->AddSpecialSound(holder, "FootstepSound");
    EXPECT_EQ(sc->specialAudioSource->volume(), 1.0f);

    // The change made while muted was stored, not lost: 0.8 + 0.1 = 0.9. Resuming applies it to
    // the source within the call, without waiting for a frame.
    sc->ResumeAllSounds();
    EXPECT_FALSE(sc->stopAllSounds);
    EXPECT_TRUE(Loop().isPlaying());
    EXPECT_TRUE(Fx().isPlaying());
    EXPECT_FLOAT_EQ(Fx().volume(), 0.9f);
}

// The run's loops are effects: silent with the effects switched off and while the game is
// paused; the loudness the run asked for comes back with both.
TEST_F(SoundControllerTest, TheRunsLoopsFollowTheEffectsSwitchAndThePause) {
    Frames(1);
    sc->AddSpecialSound(holder, "FootstepSound");
    sc->AddSpecialPowerSound(holder, "hoverSound");
    sc->SetVolumeOnSpecialSound(1.0f);
    sc->SetVolumeOnSpecialPowerSound(1.0f);
    AudioSource& steps = *sc->specialAudioSource;
    AudioSource& hover = *sc->specialPowerAudioSource;

    sc->ChangeFxState();
    Frames(1);
    EXPECT_EQ(steps.volume(), 0.0f);
    EXPECT_EQ(hover.volume(), 0.0f);
    // With effects off the request is only remembered and does not reach the source. Switching
    // them on again lets the next frame apply it.
    sc->SetVolumeOnSpecialSound(1.0f);
    EXPECT_EQ(steps.volume(), 0.0f);
    sc->ChangeFxState();
    Frames(1);
    EXPECT_EQ(steps.volume(), 1.0f);
    EXPECT_EQ(hover.volume(), 1.0f);

    // The pause turns the loops down without stopping them, so they carry on playing when time
    // runs again.
    engine::Time::SetTimeScale(0.0f);
    Frames(1);
    EXPECT_EQ(steps.volume(), 0.0f);
    EXPECT_EQ(hover.volume(), 0.0f);
    EXPECT_TRUE(steps.isPlaying());
    engine::Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_EQ(steps.volume(), 1.0f);
    EXPECT_EQ(hover.volume(), 1.0f);

    // Turned down by another hand, a loop has the run's loudness back the next frame, the
    // voice it plays as well.
    steps.SetVolume(0.25f);
    Frames(1);
    EXPECT_EQ(steps.volume(), 1.0f);
    ASSERT_EQ(VoicesOf("FootstepSound").size(), 1u);
    EXPECT_EQ(VoicesOf("FootstepSound").front().volume, 1.0f);
}

TEST_F(SoundControllerTest, StopAllSoundsStopsMusicAndEffectsWithoutMuting) {
    Frames(1);
    sc->AddFxSound(holder, "ButtonSound", true);
    sc->StopAllSounds();  // no loop source yet: nothing happens
    EXPECT_TRUE(Fx().isPlaying());

    // Once a loop source exists the same call stops the effects as well. It also takes the clip
    // off the music source, yet leaves the mute flag down.
    sc->AddLoopSound(holder, "MainSound");
    sc->StopAllSounds();
    EXPECT_FALSE(Loop().isPlaying());
    EXPECT_EQ(Loop().clip(), nullptr);
    EXPECT_FALSE(Fx().isPlaying());
    EXPECT_EQ(Fx().volume(), 0.0f);
    EXPECT_FALSE(sc->stopAllSounds);
}

TEST_F(SoundControllerTest, LoadingTellsMissingFromBroken) {
    struct Case {
        const char* name;
        const char* folder;
        bool found;
        const char* logged;
    };
    // With an empty folder the name is taken as the whole path, which also gives a broken file a
    // different message. A missing file returns null and logs nothing here; the complaint about it
    // in other tests comes from the call that wanted to play it.
    const Case cases[] = {
        {"ButtonSound", "Sounds", true, nullptr},
        {"Sounds/ButtonSound", "", true, nullptr},
        {"NoSuchSound", "Sounds", false, nullptr},
        {"BrokenSound", "Sounds", false, "Error loading texture BrokenSound in folder Sounds"},
        {"Sounds/BrokenSound", "", false, "Error loading Sounds/BrokenSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        EXPECT_EQ(sc->LoadSoundByName(c.name, c.folder) != nullptr, c.found);
        if (c.logged) {
            EXPECT_TRUE(Log::Contains(c.logged));
        } else {
            EXPECT_TRUE(Log::Captured().empty());
        }
    }
}

TEST_F(SoundControllerTest, ASoundFoundOnceIsLookedForAgainUnderOtherAssetFolders) {
    sounds->Add("OnlyInTheTempFolder", 0.1f);
    EXPECT_NE(sc->LoadSoundByName("OnlyInTheTempFolder", "Sounds"), nullptr);
    // Asked twice so that the name has been found before the roots change; an earlier success must
    // not answer for a file that can no longer be reached.
    EXPECT_NE(sc->LoadSoundByName("OnlyInTheTempFolder", "Sounds"), nullptr);
    sounds.reset();  // the temporary folder leaves the asset roots
    EXPECT_EQ(sc->LoadSoundByName("OnlyInTheTempFolder", "Sounds"), nullptr);
    // This name also exists under the roots that were there before, so it is still found.
    EXPECT_NE(sc->LoadSoundByName("ButtonSound", "Sounds"), nullptr);
}

TEST_F(SoundControllerTest, MissingSoundsPlayNothing) {
    Frames(1);
    sc->AddLoopSound(holder, "NoSuchLoop");
    sc->AddFxSound(holder, "NoSuchFx");
    // The loop source is created even though its clip is missing, which is why it can be
    // dereferenced here.
    EXPECT_EQ(Loop().clip(), nullptr);
    EXPECT_FALSE(Loop().isPlaying());
    // Counted before the calls below, which name sounds that exist and could start voices of their
    // own.
    EXPECT_EQ(AudioMixer::Shared().voiceCount(), 0u);
    EXPECT_EQ(Log::Count("nu exista sunetu Sounds/NoSuchFx"), 1u);

    sc->AddFxSound(nullptr, "ButtonSound");
    sc->AddLoopSound(nullptr, "MainSound");
    EXPECT_EQ(Log::Count("something is wrong with"), 0u);  // the sources exist already
}

TEST_F(SoundControllerTest, WithoutAHolderAChannelCannotStart) {
    Frames(1);
    sc->AddFxSound(nullptr, "ButtonSound");
    sc->AddLoopSound(nullptr, "MainSound");
    EXPECT_TRUE(Log::Contains("something is wrong with ButtonSound"));
    EXPECT_TRUE(Log::Contains("something is wrong with MainSound"));
    EXPECT_FALSE(sc->fxAudioSource);
    EXPECT_FALSE(sc->loopAudioSource);
}

TEST_F(SoundControllerTest, FadeInSoundEffectEndsEvenWithoutFrameTime) {
    for (const float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        Frames(1);
        auto* source = holder->AddComponent<AudioSource>();
        source->SetClip(sc->LoadSoundByName("MainSound", "Sounds"));
        // No frame runs between this call and the checks, so the volume must be full by the time
        // it returns. At scale 0 no frame time adds up, and a wait for it would never end; the
        // second call covers a fade of no length.
        sc->FadeInSoundEffect(source, 0.5f);
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);
        EXPECT_TRUE(source->isPlaying());
        sc->FadeInSoundEffect(source, 0.0f);
        EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    }
}

}  // namespace
