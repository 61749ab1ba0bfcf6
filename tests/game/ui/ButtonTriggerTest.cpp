/*
 * Checks how a ButtonTrigger turns clicks and touches on its button into events of the
 * ButtonsController hub and into a click sound. Buttons are built from JSON under a canvas, then
 * either clicked directly or tapped through injected pointer input. HubListener components write
 * what the hub announces into the fixture's shared log, and the sound is checked by counting
 * voices in the shared audio mixer. StartGame must come before MakeListener, because the hub is
 * reached through GameController::current. A frame has to pass after a button is built so that its
 * trigger can connect.
 */
#include "../audio/TempSounds.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/GameController.h"
#include "game/ui/ButtonTrigger.h"
#include "game/ui/ButtonsController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Input;
using game::ButtonsController;
using game::ButtonTrigger;
using game::GameController;

// Counts voices present in the mixer, so sounds of earlier clicks are included while they last.
// Looping or other non-one-shot voices of the clip are not.
size_t ButtonSoundVoices() {
    size_t n = 0;
    for (const auto& v : engine::AudioMixer::Shared().Voices())
        if (v.clip == "ButtonSound" && v.oneShot) ++n;
    return n;
}

// Writes "<event> <button>" for every hub event; can drop its own click subscription while
// handling a click, as a popup that closes itself does.
class HubListener : public engine::Component {
public:
    // Belongs to the fixture and may be shared by several listeners, which puts their lines in one
    // common order. It must be set before the first event, as Write uses it unchecked.
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool leaveOnClick = false;
    // ButtonSound one-shots playing when the click reached this listener.
    size_t soundsAtClick = 0;

    void Listen(ButtonsController& hub) {
        hub.onButtonDown.Add(this, &HubListener::Down);
        hub.onButtonPressed.Add(this, &HubListener::Pressed);
        hub.onButtonUp.Add(this, &HubListener::Up);
    }
    // The voices are counted first, to catch the mixer as it was when the event arrived. The line
    // is written before the listener removes itself, so the click that makes it leave is still
    // logged.
    void Down(GameObject* b) {
        soundsAtClick = ButtonSoundVoices();
        Write("down", b);
        if (leaveOnClick) GameController::current->GetButtonsController()->onButtonDown.Remove(this, &HubListener::Down);
    }
    void Pressed(GameObject* b) { Write("pressed", b); }
    void Up(GameObject* b) { Write("up", b); }

private:
    // With the label "popup" a line reads "popup: down B"; without a label it is just "down B".
    void Write(const char* kind, GameObject* b) {
        log->push_back((label.empty() ? "" : label + ": ") + kind + " " + b->name);
    }
};

class ButtonTriggerTest : public testsupport::EngineFixture {
protected:
    // The mixer is shared by the whole process, so it is cleared here and again in TearDown to
    // keep one test's voices out of the next one's counts.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::AudioMixer::Shared().Clear();
        sounds = std::make_unique<testsupport::TempSounds>(dataDir / "assets");
        sounds->Add("ButtonSound", 0.3f);
        sounds->Add("MainSound", 2.0f);
        engine::Screen::Set(1920, 1080);
        ui = std::make_unique<engine::UiSystem>();
        engine::Engine::Get().AddSystem(ui.get());
        canvas = engine::SceneManager::Instance().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
    }
    // The UI system is removed from the engine before it is freed, since the engine was given a
    // raw pointer to it.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Engine::Get().RemoveSystem(ui.get());
        ui.reset();
        sounds.reset();
        engine::AudioMixer::Shared().Clear();
    }

    // The game's root object with its sound holder, as the first scene has it.
    void StartGame() {
        // SoundHolder is created before the GameController component is added, so the child is
        // already in place when the component starts up.
        auto& scenes = engine::SceneManager::Instance();
        GameObject* root = scenes.CreateObject("GameController");
        scenes.CreateObject("SoundHolder", &root->transform());
        root->AddComponent<GameController>();
        ASSERT_TRUE(GameController::current);
    }
    ButtonsController& Hub() { return *GameController::current->GetButtonsController(); }

    // A button at `x` pixels right of the screen centre, built from data like the layouts.
    GameObject* MakeButton(const std::string& name, float x, const std::string& triggerFields = "") {
        // fmt turns each doubled brace into a single one. Fields such as "jumpButton": true are
        // placed after the type with a comma in front, while an empty string adds nothing and
        // leaves the trigger at its defaults. The buttons are 200 wide, so two of them at -400 and
        // 400 do not overlap.
        const std::string json = fmt::format(
            R"({{"name": "{}", "rect": {{"anchoredPosition": [{}, 0], "sizeDelta": [200, 100]}},
                "components": [{{"type": "Image"}}, {{"type": "Button"}}, {{"type": "ButtonTrigger"{}}}]}})",
            name, x, triggerFields.empty() ? "" : ", " + triggerFields);
        bool ok = false;
        auto built = engine::SceneManager::Instance().BuildFromJson(json, name, &canvas->transform(), &ok);
        EXPECT_TRUE(ok);
        return built.empty() ? nullptr : built.front();
    }
    HubListener* MakeListener(const std::string& label = "") {
        // The log and label are set before Listen, so the first event already finds them.
        auto* l = engine::SceneManager::Instance().CreateObject("Listener " + label)->AddComponent<HubListener>();
        l->log = &log;
        l->label = label;
        l->Listen(Hub());
        return l;
    }

    // A touch that lands on the point and lifts in the same frame.
    void Tap(float x) {
        // 960, 540 is the centre of the 1920 x 1080 screen, so x = 400 touches at 1360. Both
        // pointer events are queued before the one frame that handles them.
        Input::InjectPointerDown(1, {960.0f + x, 540.0f});
        Input::InjectPointerUp(1);
        Frames(1);
    }

    std::unique_ptr<testsupport::TempSounds> sounds;
    std::unique_ptr<engine::UiSystem> ui;
    GameObject* canvas = nullptr;
    std::vector<std::string> log;
};

// JSON fields for the trigger, the log lines one tap must give in order, and how many click sounds
// it must start.
struct FlagCase {
    const char* fields;
    std::vector<std::string> events;
    size_t sounds;
};

// By default a tap gives "pressed" and "up" from the touch, with "down" for the click between
// them. jumpButton makes the click raise "pressed" instead, hence two of those. pressedButton
// drops the touch events and leaves the click's one; with both flags that one is "pressed". The
// sound depends on neither flag, only on buttonWithSound.
TEST_F(ButtonTriggerTest, FlagsDecideWhichEventsATapRaises) {
    const FlagCase cases[] = {
        {"", {"pressed B", "down B", "up B"}, 1},
        {R"("jumpButton": true)", {"pressed B", "pressed B", "up B"}, 1},
        {R"("pressedButton": true)", {"down B"}, 1},
        {R"("pressedButton": true, "jumpButton": true)", {"pressed B"}, 1},
        {R"("buttonWithSound": false)", {"pressed B", "down B", "up B"}, 0},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.fields);
        // Every case starts on a reset engine, so the canvas, game root, button and listener are
        // built again. `canvas` has to point to the new object before MakeButton uses it as
        // parent.
        engine::Engine::Reset();
        engine::AudioMixer::Shared().Clear();
        log.clear();
        canvas = engine::SceneManager::Instance().CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        StartGame();
        MakeButton("B", 0, c.fields);
        MakeListener();
        Frames(1);

        Tap(0);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(ButtonSoundVoices(), c.sounds);
    }
}

TEST_F(ButtonTriggerTest, ClickSoundPlaysBeforeTheListenersHearIt) {
    StartGame();
    GameObject* b = MakeButton("PlayButton_TitleScreen", 0);
    Frames(1);

    // Nobody listens: the sound is requested all the same.
    b->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(ButtonSoundVoices(), 1u);

    HubListener* listener = MakeListener();
    b->GetComponent<engine::Button>()->Click();
    // Two voices are the first click's sound, still in the mixer as no frame has passed, and the
    // second click's own. Had the sound been requested after the event, the listener would have
    // counted one.
    EXPECT_EQ(listener->soundsAtClick, 2u);
    // One line, because nobody was subscribed at the first click. A direct Click() involves no
    // pointer, so no "pressed" or "up" appears.
    EXPECT_EQ(log, std::vector<std::string>{"down PlayButton_TitleScreen"});
}

// The popup subscribes first and leaves while the first click is being announced. The screen
// behind it in the list must still hear that click, and the second click must reach the screen
// alone: three lines in all.
TEST_F(ButtonTriggerTest, ListenersSubscribedAtTheClickHearItEvenIfOneLeavesDuringIt) {
    StartGame();
    GameObject* b = MakeButton("CloseButton_SettingsPopup", 0, R"("buttonWithSound": false)");
    MakeListener("popup")->leaveOnClick = true;
    MakeListener("screen");
    Frames(1);

    auto* button = b->GetComponent<engine::Button>();
    button->Click();
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"popup: down CloseButton_SettingsPopup",
                                             "screen: down CloseButton_SettingsPopup",
                                             "screen: down CloseButton_SettingsPopup"}));
}

TEST_F(ButtonTriggerTest, WithoutTheHubTheSetUpRetriesEveryFrame) {
    GameObject* b = MakeButton("PlayButton_TitleScreen", 0, R"("buttonWithSound": false)");
    Frames(3);
    // One line per frame shows that the set-up is tried each frame, and the empty onClick shows
    // that nothing is connected halfway.
    EXPECT_EQ(engine::Log::Count("INPUT MANAGER Not Found"), 3u);
    EXPECT_EQ(b->GetComponent<engine::Button>()->onClick.size(), 0u);

    StartGame();
    Frames(2);
    // The count is taken after two frames with the hub present, so a last failed try in between
    // would not matter. From here it must stay the same.
    const size_t lines = engine::Log::Count("INPUT MANAGER Not Found");
    Frames(3);
    EXPECT_EQ(engine::Log::Count("INPUT MANAGER Not Found"), lines);

    MakeListener();
    Tap(0);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed PlayButton_TitleScreen", "down PlayButton_TitleScreen",
                                             "up PlayButton_TitleScreen"}));
}

// Clearing takes every listener off the trigger's own button, including extraA, which the trigger
// did not add. The other button keeps both its extra listener and its hub event.
TEST_F(ButtonTriggerTest, DestroyingATriggerClearsOnlyItsOwnButtonsListeners) {
    StartGame();
    GameObject* a = MakeButton("YesButton_ExitPopup", -400, R"("buttonWithSound": false)");
    GameObject* b = MakeButton("NoButton_ExitPopup", 400, R"("buttonWithSound": false)");
    MakeListener();
    Frames(1);
    int extraA = 0, extraB = 0;
    a->GetComponent<engine::Button>()->AddListener([&] { ++extraA; });
    b->GetComponent<engine::Button>()->AddListener([&] { ++extraB; });

    // Destroyed at once, without a frame, so the clicks that follow already see the cleared
    // button.
    engine::Engine::Get().DestroyImmediate(a->GetComponent<ButtonTrigger>());
    a->GetComponent<engine::Button>()->Click();
    b->GetComponent<engine::Button>()->Click();

    EXPECT_EQ(extraA, 0);
    EXPECT_EQ(extraB, 1);
    EXPECT_EQ(log, std::vector<std::string>{"down NoButton_ExitPopup"});
}

TEST_F(ButtonTriggerTest, DestroyingAWholeButtonLeavesTheOthersWorking) {
    StartGame();
    GameObject* a = MakeButton("YesButton_ExitPopup", -400, R"("buttonWithSound": false)");
    MakeButton("NoButton_ExitPopup", 400, R"("buttonWithSound": false)");
    MakeListener();
    Frames(1);

    engine::Engine::Get().Destroy(a);
    // Destroy takes effect during a frame, so one is stepped before the tap. The tap goes through
    // the pointer path, which also shows that the UI still finds the remaining button.
    Frames(1);
    Tap(400);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed NoButton_ExitPopup", "down NoButton_ExitPopup",
                                             "up NoButton_ExitPopup"}));
}

}  // namespace
