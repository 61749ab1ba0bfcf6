// The SDL platform's own event handling: fingers, the back button and hiding, driven through
// SDL's queue.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/FingerPointers.h"
#include "engine/platform/GlRenderer.h"
#include "engine/platform/Platform.h"
#include "render/RenderTestSupport.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;

class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ChooseVideoDriver();
        engine::Input::Reset();
        std::string error;
        platform = engine::CreateSdlPlatform("platform test", kWidth, kHeight, error);
        ASSERT_NE(platform, nullptr) << error;
        window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        SDL_SetEventFilter(nullptr, nullptr);
        platform.reset();
        engine::Input::Reset();
    }

    // A finger event at a place given as a fraction of the window, as SDL reports them.
    static void PushFinger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Frame() {
        platform->PollEvents();
        engine::Input::BeginFrame();
    }
    // Focus and visibility events come from the display too (a window mapped late, another
    // test's window on the same display): while a test pushes its own, only those get through.
    static constexpr Sint32 kPushed = 0x7e57;
    static int OnlyPushedWindowEvents(void*, SDL_Event* e) {
        return e->type != SDL_WINDOWEVENT || e->window.data1 == kPushed;
    }
    static void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = kPushed;
        SDL_PushEvent(&e);
    }
    // From here on only the test's own window events count; the platform and the focus notice
    // start from "focused and shown" whatever the display sent before.
    void StartWithPushedWindowEventsOnly() {
        Frame();
        SDL_SetEventFilter(OnlyPushedWindowEvents, nullptr);
        PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Frame();
        engine::AppFocus::Reset();
    }
    std::set<int> DownIds() const {
        std::set<int> ids;
        for (int i = 0; i < engine::Input::touchCount(); ++i)
            if (engine::Input::GetTouch(i).phase != engine::PointerPhase::Ended) ids.insert(engine::Input::GetTouch(i).id);
        return ids;
    }

    std::unique_ptr<engine::Platform> platform;
    SDL_Window* window = nullptr;
};

TEST_F(SdlPlatformTest, EachFingerIsItsOwnPointer) {
    // Finger ids are 64 bits wide and only unique on their own device: the thumb on one
    // device and a finger with the same low bits on another are two fingers.
    constexpr SDL_FingerID kThumb = 0x100000001LL, kOther = 0x200000001LL;
    PushFinger(SDL_FINGERDOWN, 3, kThumb, 0.9f, 0.9f);
    Frame();
    PushFinger(SDL_FINGERDOWN, 4, kOther, 0.25f, 0.5f);
    Frame();
    const std::set<int> both = DownIds();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.count(0), 0u) << "a finger took the mouse's pointer";

    // The second finger moves and lifts; the thumb stays where it is.
    const int thumb = *both.begin();
    PushFinger(SDL_FINGERMOTION, 4, kOther, 0.5f, 0.5f);
    PushFinger(SDL_FINGERUP, 4, kOther, 0.5f, 0.5f);
    Frame();
    Frame();
    EXPECT_EQ(DownIds(), std::set<int>{thumb});
    EXPECT_TRUE(engine::Input::IsPointerDown(thumb));
    const glm::vec2 at = engine::Input::PointerPosition(thumb);
    EXPECT_NEAR(at.x, 0.9f * static_cast<float>(engine::Screen::width()), 1.0f);
    EXPECT_NEAR(at.y, 0.1f * static_cast<float>(engine::Screen::height()), 1.0f);
    // A finger SDL never reported down is ignored.
    PushFinger(SDL_FINGERUP, 4, kThumb, 0.1f, 0.1f);
    PushFinger(SDL_FINGERUP, 3, kThumb, 0.9f, 0.9f);
    Frame();
    Frame();
    EXPECT_TRUE(DownIds().empty());
}

TEST_F(SdlPlatformTest, ThePhonesBackButtonIsEscape) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::Escape));
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::Key::Escape));
}

TEST_F(SdlPlatformTest, AHiddenWindowSaysSoUntilItIsShownAgain) {
    Frame();
    EXPECT_FALSE(platform->hidden());
    SDL_HideWindow(window);
    Frame();
    EXPECT_TRUE(platform->hidden());
    SDL_ShowWindow(window);
    Frame();
    EXPECT_FALSE(platform->hidden());
    // A phone's background notice does the same.
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(platform->hidden());
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_FALSE(platform->hidden());
}

// Losing the focus, minimising and a phone's background each take the app away from the
// player; it is back only when none holds.
TEST_F(SdlPlatformTest, FocusMinimisingAndThePhonesBackgroundTakeTheAppAway) {
    struct Step {
        const char* what;
        Uint32 type;
        Uint8 windowEvent;
        bool focused;
    };
    const Step steps[] = {
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, false},
        {"focus back but still minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, true},
        {"a phone's background", SDL_APP_WILLENTERBACKGROUND, 0, false},
        {"the foreground again", SDL_APP_DIDENTERFOREGROUND, 0, true},
    };
    StartWithPushedWindowEventsOnly();
    for (const Step& s : steps) {
        if (s.type == SDL_WINDOWEVENT) {
            PushWindowEvent(s.windowEvent);
        } else {
            SDL_Event e{};
            e.type = s.type;
            SDL_PushEvent(&e);
        }
        Frame();
        engine::AppFocus::BeginFrame();
        EXPECT_EQ(engine::AppFocus::focused(), s.focused) << s.what;
    }
    // Away and back within one poll (a phone's event loop may hand them over together).
    std::vector<bool> heard;
    static std::vector<bool>* sink = nullptr;
    sink = &heard;
    auto hear = +[](bool focused) { sink->push_back(focused); };
    engine::AppFocus::onFocusChanged.Add(hear);
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    Frame();
    engine::AppFocus::BeginFrame();
    engine::AppFocus::onFocusChanged.Remove(hear);
    SDL_SetEventFilter(nullptr, nullptr);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    engine::AppFocus::Reset();
}

// A scripted or screenshot run's window leaves the focus to the script: another window taking
// the desktop's focus must not pause it.
TEST_F(SdlPlatformTest, AWindowThatDoesNotReportFocusLeavesItAlone) {
    platform.reset();
    std::string error;
    engine::WindowSettings settings{"scripted", kWidth, kHeight};
    settings.reportsFocus = false;
    platform = engine::CreateSdlPlatform(settings, error);
    ASSERT_NE(platform, nullptr) << error;
    StartWithPushedWindowEventsOnly();
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) PushWindowEvent(event);
    Frame();
    SDL_SetEventFilter(nullptr, nullptr);
    engine::AppFocus::BeginFrame();
    EXPECT_TRUE(engine::AppFocus::focused());
    // Its visibility still decides the drawing.
    EXPECT_TRUE(platform->hidden());
}

// On a phone SDL may block the loop at the pump after the background notices: the poll stops
// there, so the frame that raises the change runs first.
TEST_F(SdlPlatformTest, ThePollStopsAfterThePhonesBackgroundNotice) {
    StartWithPushedWindowEventsOnly();
    SDL_Event e{};
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}) {
        e.type = type;
        SDL_PushEvent(&e);
    }
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
    Frame();
    engine::AppFocus::BeginFrame();
    EXPECT_FALSE(engine::AppFocus::focused());
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Escape)) << "taken in the same poll";
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::Escape));
    SDL_SetEventFilter(nullptr, nullptr);
    engine::AppFocus::Reset();
}

// The window's format follows the driver its context names: on a software rasteriser a plain
// window, on a GPU smoothed edges where offered. Either way it ends up shown, and the log says
// which and why.
TEST_F(SdlPlatformTest, ASoftwareRasterisersWindowIsNotMultisampled) {
    platform.reset();
    engine::Log::StartCapture();
    std::string error;
    platform = engine::CreateSdlPlatform("plain or smoothed", kWidth, kHeight, error);
    ASSERT_NE(platform, nullptr) << error;
    SDL_Window* const shown = SDL_GL_GetCurrentWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(shown) & SDL_WINDOW_SHOWN);

    using GetString = const GLubyte* (*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(platform->GetProcAddress("glGetString"));
    ASSERT_NE(getString, nullptr);
    const GLubyte* name = getString(GL_RENDERER);
    const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    if (engine::GlRenderer::IsSoftware(renderer)) {
        EXPECT_LE(samples, 1) << renderer;
        EXPECT_TRUE(engine::Log::Contains("window: no multisampling on a software renderer (" + renderer + ")"));
    } else if (samples > 1) {
        EXPECT_TRUE(engine::Log::Contains("x multisampling on " + renderer));
    } else {
        EXPECT_TRUE(engine::Log::Contains("window: no multisampling, the driver offers none"));
    }
    engine::Log::StopCapture();
}

}  // namespace
