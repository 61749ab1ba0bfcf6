/*
 * Brings up the engine's services in a fixed order, then drives the main loop. Run calls Setup,
 * loads the first scene and repeats: scenario step, events, engine step, present and pacing. The
 * loop ends on a quit, the frame limit, the screenshot frame or the scenario's end. The exit code
 * is 2 when no window opens and 1 for other failures.
 */
#include "engine/app/App.h"

#include "engine/app/FramePacer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppFocus.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/DataDirLock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/testing/AudioScenarioCommands.h"
#include "engine/testing/RenderScenarioCommands.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/UiScenarioCommands.h"
#include "engine/ui/UiSystem.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// Headless runs keep the reference resolution, so scenario pixel coordinates stay put.
constexpr int kHeadlessWidth = 1920;
constexpr int kHeadlessHeight = 1080;

constexpr const char* kLayersAsset = "config/layers.json";
}  // namespace

// Members are destroyed in reverse order, so the lock on the data directory is released only after
// the store is gone.
struct App::Services {
    std::unique_ptr<DataDirLock> lock;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<DesktopDevice> device;
};

App::App(AppOptions options) : options_(std::move(options)), services_(std::make_unique<Services>()) {}

App::~App() {
    Engine::Reset();
    // The engine holds plain pointers to the systems, so they are unregistered before clear()
    // frees them.
    for (auto& s : systems_) Engine::Get().RemoveSystem(s.get());
    systems_.clear();
    Platform::SetCurrent(nullptr);
    Device::SetCurrent(nullptr);
    SettingsStore::SetCurrent(nullptr);
}

// Systems are registered in the order they are added; the pointer is handed over before the move
// empties it.
void App::AddSystem(std::unique_ptr<System> system) {
    Engine::Get().AddSystem(system.get());
    systems_.push_back(std::move(system));
}

// On false, exitCode is set and Run returns it; whatever was already set up is left to the
// destructor.
bool App::Setup(int& exitCode) {
    Log::Init(options_.logFile);
    AssetFiles::SetRoots(options_.assetRoots, options_.assetOverride);
    // A missing layers file is passed over without a message. The read needs the roots set just
    // above.
    if (std::string layers, error; AssetFiles::Read(kLayersAsset, layers, error)) Layers::Load(layers, kLayersAsset);
    Random::Seed(options_.seed);
    Time::Reset();
    AppFocus::Reset();
    AddSystem(std::make_unique<UiSystem>());
    RegisterUiScenarioCommands();
    AddSystem(std::make_unique<TweenSystem>());
    AddSystem(std::make_unique<PhysicsSystem>());

    if (!options_.script.empty()) {
        // Only a scenario reads the log back.
        Log::StartCapture();
        RegisterAudioScenarioCommands();
        RegisterRenderScenarioCommands();
        scenario_ = std::make_unique<ScenarioRunner>();
        std::string error;
        // The script is loaded before the data folder, store and window are touched, so a bad one
        // stops the run early.
        if (!scenario_->Load(options_.script, error)) {
            Log::Error("scenario: {}", error);
            exitCode = 1;
            return false;
        }
    }

    // The choice is written back, so the lock, the store and callers of options() see the same
    // folder.
    options_.dataDir = DataFolder::Choose(options_.dataDir, options_.appName);
    // Two processes on one data directory would overwrite each other's progress.
    services_->lock = std::make_unique<DataDirLock>(options_.dataDir);
    // Only a directory held by another process stops the start; if locking itself is unavailable,
    // the run goes on with a warning.
    if (services_->lock->state() == DataDirLock::State::InUse) {
        Log::Error("cannot start: {}", services_->lock->error());
        exitCode = 1;
        return false;
    }
    if (services_->lock->state() == DataDirLock::State::Unavailable)
        Log::Warning("{}; running without a lock on the data directory", services_->lock->error());
    services_->store = std::make_unique<SettingsStore>(options_.dataDir / "prefs.db");
    SettingsStore::SetCurrent(services_->store.get());
    services_->device = std::make_unique<DesktopDevice>(
        options_.appLinkSchemes ? options_.appLinkSchemes() : std::vector<std::string>{}, !options_.headless);
    Device::SetCurrent(services_->device.get());

    // The scenario's prefs are in the store before onStarted and the first scene can read them.
    // Kinds other than int and float are stored as strings.
    if (scenario_) {
        SettingsStore::Batch batch(*services_->store);
        for (const auto& p : scenario_->prefs()) {
            if (p.kind == "int") services_->store->SetInt(p.key, p.intValue);
            else if (p.kind == "float") services_->store->SetFloat(p.key, p.floatValue);
            else services_->store->SetString(p.key, p.value);
        }
    }

    // A headless run that takes a screenshot still opens a window, as it needs something to
    // render.
    const bool wantWindow = !options_.headless || !options_.screenshot.empty();
    if (wantWindow) {
        std::string error;
        const WindowSettings window{options_.title, options_.width > 0 ? options_.width : kWindowWidth,
                                    options_.height > 0 ? options_.height : kWindowHeight, options_.fullscreen,
                                    options_.gles, !scenario_ && options_.screenshot.empty()};
        platform_ = CreateSdlPlatform(window, error);
        if (!platform_) {
            Log::Error("cannot open a window: {}", error);
            exitCode = 2;
            return false;
        }
    } else {
        platform_ = std::make_unique<HeadlessPlatform>();
        Screen::Set(options_.width > 0 ? options_.width : kHeadlessWidth,
                    options_.height > 0 ? options_.height : kHeadlessHeight);
    }
    Screen::SetSafeInsets(options_.safeArea);
    Platform::SetCurrent(platform_.get());
    // Sound follows the headless option, not the window, so a headless screenshot run stays
    // silent.
    AddSystem(std::make_unique<AudioSystem>(options_.headless ? AudioSystem::Mode::Null : AudioSystem::Mode::Device));
    Engine::Get().renderEnabled = platform_->windowed();
    if (platform_->windowed()) AddSystem(std::make_unique<RenderSystem>());
    if (onStarted) onStarted();
    return true;
}

int App::Run() {
    int exitCode = 0;
    if (!Setup(exitCode)) return exitCode;

    // A scene given in the options wins over the app's own first scene.
    const std::string first = options_.scene.empty() ? options_.firstScene : options_.scene;
    if (!SceneManager::Instance().LoadSceneNow(first)) {
        Log::Error("cannot start: the first scene {} is missing", first);
        return 1;
    }

    // Scripted and screenshot runs step fixed frames in a window too, so their pictures repeat.
    const FramePacer pacer(!platform_->windowed() || !options_.screenshot.empty() || scenario_);
    // Turns seconds into a frame number: 0.5 s at 1/60 s a frame is frame 30. The count is raised
    // before it is compared, so the earliest frame is 1 and -1 never matches.
    const long screenshotFrame = options_.screenshot.empty()
                                     ? -1
                                     : std::max(1L, std::lround(options_.screenshotAt / FramePacer::kFixedFrame));
    long frame = 0;
    double last = platform_->Now();
    while (true) {
        // A negative limit runs without end; 0 stops before the first step.
        if (options_.frames >= 0 && frame >= options_.frames) break;
        if (scenario_) {
            if (!scenario_->BeforeFrame()) {
                Log::Error("scenario failed: {}", scenario_->failure());
                return 1;
            }
            if (scenario_->quitRequested()) {
                Log::Info("quit");
                break;
            }
            if (scenario_->finished()) break;
        }
        // One time stamp, taken before the events, serves both as the frame's start for its length
        // and as the base for pacing.
        const double start = platform_->Now();
        if (!platform_->PollEvents()) break;
        Input::BeginFrame();
        AppFocus::BeginFrame();
        const float dt = pacer.FrameTime(start, last);
        last = start;
        const bool background = pacer.InBackground(platform_->hidden());
        const bool draw = platform_->windowed() && !background;
        // A hidden app goes on stepping but draws nothing.
        Engine::Get().renderEnabled = draw;
        if (draw) platform_->BeginDraw();
        Engine::Get().Step(dt);
        ++frame;
        if (frame == screenshotFrame) {
            const bool ok = TakeScreenshot(options_.screenshot);
            // The run ends here, before Present, and its exit code tells whether the capture
            // worked.
            return ok ? 0 : 1;
        }
        if (background) {
            platform_->WaitForEvents(pacer.BackgroundWait(start, platform_->Now(), Time::targetFrameRate()));
        } else if (draw) {
            platform_->Present();
            // Fixed-step runs add no sleep, so they go as fast as they can.
            if (!pacer.fixedFrames()) platform_->SleepUntilNextFrame(start, Time::targetFrameRate());
        }
        // Tested after the step, so a quit requested by the game lets its frame finish.
        if (Device::Current().quitRequested()) {
            Log::Info("quit");
            break;
        }
    }
    // A failed scenario gives 1 even when the loop ended for another reason, such as the frame
    // limit.
    if (scenario_ && scenario_->failed()) return 1;
    return exitCode;
}

bool App::TakeScreenshot(const std::string& file) { return Screenshot::Capture(file); }

}  // namespace engine
