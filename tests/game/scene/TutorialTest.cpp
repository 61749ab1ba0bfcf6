/*
 * These tests run a hero into tutorial volumes that stop him, show a hint and wait for the right
 * answer. The jump and double-jump stops freeze the hero, the chaser and the animator until a
 * touch or the matching hero event; the hold stop sets the time scale to zero and waits for the
 * special input. A stop looks up the hero and its panel when it is created, so SetUp builds those
 * first and each test adds its stops afterwards. Time passes only through Steps, whose steps the
 * hold tests count as 0.02 s each.
 */
#include "game/gameplay/RunFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "game/audio/SoundController.h"
#include "game/scene/DJumpTutorial.h"
#include "game/scene/HoldTutorial.h"
#include "game/scene/JumpTutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using game::DJumpTutorial;
using game::HoldTutorial;
using game::JumpTutorial;
using game::PlayerController;

// Chooses which of the two stops a case of the shared hold-and-release test builds.
enum class Kind { Jump, DoubleJump };

// A level-1 run on a long floor: the hero with an animator on his second child, the chaser
// behind him and the three hint panels with their hidden first child.
class TutorialTest : public gameplaytest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        StartGame(1);
        Floor(-20.0f, 400.0f);
        hero = MakeHero({0, 0, 0});
        animator = hero->transform()->GetChild(1)->gameObject()->AddComponent<engine::Animator>();

        auto& scenes = engine::SceneManager::Instance();
        GameObject* chaser = scenes.CreateObject("PlayerChaser");
        chaser->transform().SetPosition({-10.0f, 1.0f, 0.0f});
        chaserBody = chaser->AddComponent<Rigidbody>();
        // Without gravity the chaser stays at its height with no floor contact needed. Its
        // position is left unfrozen here, so any position freeze seen later was put there by a
        // stop.
        chaserBody->SetUseGravity(false);
        chaserBody->SetConstraints(Rigidbody::FreezeRotation);

        for (const char* name : {"JumpTutorialPanel", "DJumpTutorialPanel", "HoldTutorialPanel"}) {
            GameObject* panel = scenes.CreateObject(name, nullptr, true);
            // The hint starts hidden, so finding it active proves that a stop switched it on.
            scenes.CreateObject("Hint", &panel->transform(), true)->SetActive(false);
        }
        Steps(1);  // the hero's start-up: his input mapping and sound channels
    }

    // Looks the panel up by name on each call and takes its first child. The panel has to exist,
    // so the test that destroys one does not ask for its hint.
    static GameObject* Hint(const std::string& panel) {
        return GameObject::Find(panel)->transform().GetChild(0)->gameObject();
    }
    // The mask drops the rotation bits, which lets the tests compare the position freezes exactly.
    unsigned HeroFreezes() const { return hero->playerRigidbody->constraints() & Rigidbody::FreezePosition; }
    unsigned ChaserFreezes() const { return chaserBody->constraints() & Rigidbody::FreezePosition; }

    // A tutorial volume a few units ahead of the hero, made during the run.
    template <class T>
    T* Stop(float x) {
        return Volume("Untagged", x)->AddComponent<T>();
    }
    // Steps one at a time and ends on the step that sets the flag, or gives up after 200 and
    // returns false. It can't notice a stop that starts and is released within one step, and the
    // hold stop needs EnterHold instead, because its flag is still false on entry.
    template <class T>
    bool StepUntilTriggered(T* stop) {
        for (int i = 0; i < 200 && !stop->triggered; ++i) Steps(1);
        return stop->triggered;
    }
    // The press and the release get one step each, so two steps have passed on return and a stop
    // released by the press has already let the hero run on.
    void Touch() {
        engine::Input::InjectPointerDown(7, {100.0f, 100.0f});
        Steps(1);
        engine::Input::InjectPointerUp(7);
        Steps(1);
    }

    // SetUp assigns these anew, so a test that calls TearDown and SetUp itself must not keep
    // copies of the old values.
    PlayerController* hero = nullptr;
    engine::Animator* animator = nullptr;
    Rigidbody* chaserBody = nullptr;
};

TEST_F(TutorialTest, CreationFindsTheHeroChaserAndPanels) {
    // The volumes stand far ahead of the hero and no step is run, so the references below can only
    // come from the creation of the stops.
    auto* jump = Stop<JumpTutorial>(50.0f);
    auto* djump = Stop<DJumpTutorial>(60.0f);
    auto* hold = Stop<HoldTutorial>(70.0f);
    EXPECT_EQ(jump->playerController.Get(), hero);
    EXPECT_EQ(jump->playerChaser.Get(), chaserBody->gameObject());
    EXPECT_EQ(jump->jumpTutorialPanel->name, "JumpTutorialPanel");
    EXPECT_EQ(djump->playerController.Get(), hero);
    EXPECT_EQ(djump->dJumpTutorialPanel->name, "DJumpTutorialPanel");
    EXPECT_EQ(hold->pic.Get(), hero->playerInputController.Get());
    EXPECT_EQ(hold->holdTutorialPanel->name, "HoldTutorialPanel");
}

TEST_F(TutorialTest, JumpStopHoldsTheHeroUntilReleased) {
    struct Case {
        Kind kind;
        bool byTouch;
    };
    for (const Case& c : std::vector<Case>{{Kind::Jump, true}, {Kind::Jump, false}, {Kind::DoubleJump, true}, {Kind::DoubleJump, false}}) {
        SCOPED_TRACE(std::string(c.kind == Kind::Jump ? "jump" : "double jump") + (c.byTouch ? " by touch" : " by event"));
        // A finished stop leaves the hero, the chaser and the listeners changed, so each case gets
        // a whole new run. The framework itself calls SetUp just once for the test.
        TearDown();
        SetUp();
        const bool isJump = c.kind == Kind::Jump;
        const std::string panel = isJump ? "JumpTutorialPanel" : "DJumpTutorialPanel";
        // The jump stop holds the hero along X alone; the double-jump stop holds him along Y too,
        // which keeps him at his height in the air.
        const unsigned heroHold = isJump ? Rigidbody::FreezePositionX : (Rigidbody::FreezePositionX | Rigidbody::FreezePositionY);
        // One of the two pointers is null in each case, so every later use is chosen by isJump.
        JumpTutorial* jump = isJump ? Stop<JumpTutorial>(3.0f) : nullptr;
        DJumpTutorial* djump = isJump ? nullptr : Stop<DJumpTutorial>(3.0f);
        EXPECT_FALSE(hero->tutorialInput);

        ASSERT_TRUE(isJump ? StepUntilTriggered(jump) : StepUntilTriggered(djump));
        EXPECT_TRUE(hero->tutorialInput);
        EXPECT_TRUE(Hint(panel)->activeSelf());
        // The Z freeze is the hero's own and not the stop's: it is still there after the release
        // below.
        EXPECT_EQ(HeroFreezes(), heroHold | Rigidbody::FreezePositionZ);
        EXPECT_EQ(ChaserFreezes(), Rigidbody::FreezePositionX);
        EXPECT_TRUE(animator->frozen());
        const float heldAt = X(hero);
        // The position is compared after 30 more steps, since a body that was only slowed down
        // would have moved by then.
        Steps(30);
        EXPECT_FLOAT_EQ(X(hero), heldAt);

        if (c.byTouch) {
            Touch();
        } else if (isJump) {
            // Calling the hero's method raises his event directly. No step follows before the
            // checks, so the stop has to release him inside the call.
            hero->Jump();
        } else {
            // A single jump does not answer the double-jump stop.
            hero->Jump();
            EXPECT_TRUE(djump->triggered);
            hero->DoubleJump();
        }
        EXPECT_FALSE(isJump ? jump->triggered : djump->triggered);
        EXPECT_FALSE(Hint(panel)->activeSelf());
        EXPECT_EQ(HeroFreezes(), Rigidbody::FreezePositionZ) << "exactly the tutorial's freezes are removed";
        EXPECT_EQ(ChaserFreezes(), 0u);
        EXPECT_FALSE(animator->frozen());
        Steps(10);
        // Clearing the freeze bits is not enough: he has to be running again without further help.
        EXPECT_GT(X(hero), heldAt);
        // Only the hold stop finishes the tutorial.
        EXPECT_FALSE(store->HasKey("tutorial"));
    }
}

TEST_F(TutorialTest, TouchAlreadyDownReleasesTheStopAtOnce) {
    auto* jump = Stop<JumpTutorial>(3.0f);
    auto* djump = Stop<DJumpTutorial>(6.0f);
    // The pointer goes down before the hero reaches either volume and stays down, so there is no
    // new press while he is inside one.
    engine::Input::InjectPointerDown(3, {500.0f, 500.0f});
    int heldSteps = 0;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        // The flags are read after each step. A hold that outlasts the step it began in would be
        // counted.
        if (jump->triggered || djump->triggered) ++heldSteps;
    }
    EXPECT_EQ(heldSteps, 0);
    EXPECT_GT(X(hero), 8.0f);
    // Stops that never started would also give zero held steps. This flag is false before a stop
    // and set by one, so it shows that the hero did enter.
    EXPECT_TRUE(hero->tutorialInput);
    EXPECT_FALSE(Hint("JumpTutorialPanel")->activeSelf());
    EXPECT_FALSE(Hint("DJumpTutorialPanel")->activeSelf());
    EXPECT_EQ(HeroFreezes(), Rigidbody::FreezePositionZ);
    engine::Input::InjectPointerUp(3);
}

TEST_F(TutorialTest, JumpStopPausesTheSecondSoundHolderSource) {
    GameObject* holder = GameObject::Find("SoundHolder");
    std::vector<engine::AudioSource*> sources = holder->GetComponents<engine::AudioSource>();
    ASSERT_GE(sources.size(), 2u);
    engine::AudioSource* second = sources[1];
    // The source is started by hand, so that its silence after the stop and its return after the
    // touch can both be seen.
    second->Play();
    ASSERT_TRUE(second->isPlaying());

    auto* jump = Stop<JumpTutorial>(3.0f);
    ASSERT_TRUE(StepUntilTriggered(jump));
    // The stop keeps one reference for each source on the holder, in the order GetComponents gives
    // them, and index 1 is the one it pauses here.
    ASSERT_EQ(jump->audio.size(), sources.size());
    EXPECT_EQ(jump->audio[1].Get(), second);
    EXPECT_FALSE(second->isPlaying());
    Touch();
    EXPECT_TRUE(second->isPlaying());
}

// Through the menus the effects channel stands before the footsteps on the holder: the stop
// still silences the footsteps, found by their clip, and leaves the effects alone.
TEST_F(TutorialTest, JumpStopSilencesTheFootstepsWhereverTheyStand) {
    GameObject* holder = GameObject::Find("SoundHolder");
    // GetComponents returns its own vector, so destroying the sources does not disturb the loop
    // over them.
    for (engine::AudioSource* s : holder->GetComponents<engine::AudioSource>()) engine::Engine::Get().DestroyImmediate(s);
    game::SoundController* sound = game::GameController::current->GetSoundController();
    // The controller still refers to the destroyed sources, so its references are cleared before
    // it is given new ones.
    sound->loopAudioSource.Reset();
    sound->fxAudioSource.Reset();
    sound->specialAudioSource.Reset();
    sound->specialPowerAudioSource.Reset();
    // The order of these calls decides the order on the holder: loop 0, effects 1, footsteps 2. A
    // stop that simply took index 1 would silence the effects.
    sound->AddLoopSound(holder, "MainSound");
    sound->AddFxSound(holder, "ButtonSound", true);
    sound->AddSpecialSound(holder, "FootstepSound");
    sound->AddSpecialPowerSound(holder, "hoverSound");
    engine::AudioSource* fx = sound->fxAudioSource.Get();
    engine::AudioSource* steps = sound->specialAudioSource.Get();
    // Makes sure that the effects really stand at index 1 and are playing; without both, the
    // checks after the stop would prove nothing.
    ASSERT_EQ(holder->GetComponents<engine::AudioSource>().at(1), fx);
    ASSERT_TRUE(fx->isPlaying());

    auto* jump = Stop<JumpTutorial>(3.0f);
    ASSERT_TRUE(StepUntilTriggered(jump));
    EXPECT_FALSE(steps->isPlaying());
    EXPECT_TRUE(fx->isPlaying());
    Touch();
    EXPECT_TRUE(steps->isPlaying());
}

TEST_F(TutorialTest, DoubleJumpStopLeavesTheSoundsAlone) {
    std::vector<engine::AudioSource*> sources = GameObject::Find("SoundHolder")->GetComponents<engine::AudioSource>();
    ASSERT_GE(sources.size(), 2u);
    // This is the source the jump stop pauses in the same arrangement, so its playing on is due to
    // the kind of stop.
    sources[1]->Play();
    ASSERT_TRUE(StepUntilTriggered(Stop<DJumpTutorial>(3.0f)));
    EXPECT_TRUE(sources[1]->isPlaying());
}

TEST_F(TutorialTest, JumpStopWithOneSoundSourceStillHoldsAndReleases) {
    GameObject* holder = GameObject::Find("SoundHolder");
    // Leaves the holder with a single source. There is no index 1 then, and the stop has to hold
    // and release without touching a second source.
    for (engine::AudioSource* s : holder->GetComponents<engine::AudioSource>()) engine::Engine::Get().DestroyImmediate(s);
    holder->AddComponent<engine::AudioSource>();
    auto* jump = Stop<JumpTutorial>(3.0f);
    ASSERT_TRUE(StepUntilTriggered(jump));
    EXPECT_TRUE(Hint("JumpTutorialPanel")->activeSelf());
    EXPECT_EQ(HeroFreezes() & Rigidbody::FreezePositionX, Rigidbody::FreezePositionX);
    Touch();
    EXPECT_FALSE(jump->triggered);
}

TEST_F(TutorialTest, OnlyAPlayerColliderStartsAStop) {
    auto* jump = Stop<JumpTutorial>(3.0f);
    GameObject* box = engine::SceneManager::Instance().CreateObject("Crate");
    // The crate is put right inside the volume and, without gravity, stays there. The hero is
    // moved 18 units away from it, so the crate is the one body that could start the stop in these
    // five steps.
    box->transform().SetPosition({3.0f, 1.0f, 0.0f});
    box->AddComponent<engine::BoxCollider>();
    box->AddComponent<Rigidbody>()->SetUseGravity(false);
    hero->transform()->SetPosition({-15.0f, 1.0f, 0.0f});
    Steps(5);
    EXPECT_FALSE(jump->triggered);
    EXPECT_FALSE(Hint("JumpTutorialPanel")->activeSelf());
}

TEST_F(TutorialTest, DestroyedStopsLeaveTheHerosEvents) {
    // Others may listen to these events too, so the test measures the counts first and checks the
    // difference, not a fixed number.
    const size_t jumpListeners = hero->OnJump.size();
    const size_t djumpListeners = hero->OnDJump.size();
    auto* jump = Stop<JumpTutorial>(50.0f);
    auto* djump = Stop<DJumpTutorial>(60.0f);
    EXPECT_EQ(hero->OnJump.size(), jumpListeners + 1);
    EXPECT_EQ(hero->OnDJump.size(), djumpListeners + 1);
    engine::Engine::Get().Destroy(jump->gameObject());
    engine::Engine::Get().Destroy(djump->gameObject());
    // The counts are read after a step, which gives Destroy time to take effect.
    Steps(1);
    EXPECT_EQ(hero->OnJump.size(), jumpListeners);
    EXPECT_EQ(hero->OnDJump.size(), djumpListeners);
    // Raising both events once more would call into a destroyed stop if one were still registered.
    hero->Jump();
    hero->DoubleJump();
}

TEST_F(TutorialTest, StopWithoutItsPanelLogsAndStillHolds) {
    // The panel has to go before the stop is made, because the stop looks for it on creation.
    engine::Engine::Get().DestroyImmediate(GameObject::Find("JumpTutorialPanel"));
    auto* jump = Stop<JumpTutorial>(3.0f);
    EXPECT_FALSE(jump->jumpTutorialPanel);
    ASSERT_TRUE(StepUntilTriggered(jump));
    EXPECT_TRUE(engine::Log::Contains("JumpTutorial: no hint panel"));
    Touch();
    EXPECT_FALSE(jump->triggered);
}

// The hold stop works in two stages. Entry pauses the game and shows the hint with triggered still
// false; after a delay in real time triggered turns true, and from then on the special input ends
// the stop.
class HoldTutorialTest : public TutorialTest {
protected:
    // Runs until the hero enters the hold stop; the game is then paused.
    HoldTutorial* EnterHold() {
        auto* hold = Stop<HoldTutorial>(3.0f);
        // The time scale is what marks the entry. The loop also ends after 200 steps without one,
        // so the tests check the scale themselves.
        for (int i = 0; i < 200 && engine::Time::timeScale() != 0.0f; ++i) Steps(1);
        return hold;
    }
};

TEST_F(HoldTutorialTest, EntryPausesTheGameAndShowsTheHint) {
    HoldTutorial* hold = EnterHold();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Hint("HoldTutorialPanel")->activeSelf());
    EXPECT_FALSE(hold->triggered);
    const float x = X(hero);
    // Ten steps are 0.2 s of real time, still short of the delay, and they pass without moving the
    // hero.
    Steps(10);
    EXPECT_EQ(X(hero), x) << "no physics step runs while paused";
}

TEST_F(HoldTutorialTest, AnswerIsAcceptedAfterFourTenthsOfRealTime) {
    HoldTutorial* hold = EnterHold();
    // 0.4 s in frames of 0.02 s of real time.
    int frames = 0;
    // Counts the frames from entry until the stop is ready. 0.4 / 0.02 gives 20, and one more is
    // allowed. The count can grow at all only because the delay ignores the time scale, which is
    // zero here.
    while (!hold->triggered && frames < 100) {
        Steps(1);
        ++frames;
    }
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 21);
    // Being ready changes nothing by itself: the game stays paused and the hint stays up until the
    // input comes.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Hint("HoldTutorialPanel")->activeSelf());

    InputOf(hero).special = true;
    Steps(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hold->triggered);
    EXPECT_FALSE(Hint("HoldTutorialPanel")->activeSelf());
    // This is the value that Behavior11 takes as a finished tutorial.
    EXPECT_EQ(store->GetInt("tutorial"), 1);
}

TEST_F(HoldTutorialTest, HeldSpecialWaitsForTheDelay) {
    HoldTutorial* hold = EnterHold();
    // The input is on from before the stop is ready. At 0.3 s it is still ignored; ten more steps
    // reach 0.5 s, where the same held input counts without being pressed again.
    InputOf(hero).special = true;
    Steps(15);  // 0.3 s
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(store->HasKey("tutorial"));
    Steps(10);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hold->triggered);
    EXPECT_EQ(store->GetInt("tutorial"), 1);
}

TEST_F(HoldTutorialTest, OtherInputDoesNotAnswer) {
    HoldTutorial* hold = EnterHold();
    // A jump and a touch would release the other two stops. The 42 steps here are about 0.84 s,
    // well past the delay, so triggered is true and the stop is waiting, yet neither input ends
    // it.
    InputOf(hero).jump = true;
    Touch();
    Steps(40);
    EXPECT_TRUE(hold->triggered);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(store->HasKey("tutorial"));
}

TEST_F(HoldTutorialTest, StopMadeBeforeTheRunFindsTheInputOnEntry) {
    // With the input mapping gone, the stop finds none when it is created and keeps an empty
    // reference.
    engine::Engine::Get().DestroyImmediate(hero->playerInputController.Get());
    auto* hold = Stop<HoldTutorial>(3.0f);
    EXPECT_FALSE(hold->pic);
    auto* input = hero->gameObject()->AddComponent<game::PlayerInputController>();
    // The new mapping is put in place before the hero reaches the volume. The stop then has to
    // fetch it on entry, since what it found at its creation was nothing.
    hero->playerInputController = input;
    for (int i = 0; i < 200 && engine::Time::timeScale() != 0.0f; ++i) Steps(1);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(hold->pic.Get(), input);
    input->GetInput().special = true;
    // 25 steps are 0.5 s, enough for the delay of 0.4 s and the answer.
    Steps(25);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(store->GetInt("tutorial"), 1);
}

TEST_F(HoldTutorialTest, HeroWithoutInputIsNotPausedForever) {
    engine::Engine::Get().DestroyImmediate(hero->playerInputController.Get());
    Stop<HoldTutorial>(3.0f);
    // Nobody could answer a pause here, so the stop must leave the time running. The log line
    // below proves that the hero did reach it.
    for (int i = 0; i < 60; ++i) Steps(1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Hint("HoldTutorialPanel")->activeSelf());
    EXPECT_TRUE(engine::Log::Contains("the hero has no input mapping"));
}

}  // namespace
}  // namespace scenetest
