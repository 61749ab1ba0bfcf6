#include "engine/app/App.h"

#include "engine/audio/AudioScenarioCommands.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/UiScenarioCommands.h"
#include "engine/ui/UiSystem.h"
#include "engine/tween/TweenSystem.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace engine {

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kMaxFrame = 1.0f / 3.0f;

std::vector<std::filesystem::path> AssetRootsFromEnvironment() {
    std::vector<std::filesystem::path> roots;
    if (const char* env = std::getenv("JETSTRIDE_ASSETS"); env && *env) roots.emplace_back(env);
    roots.emplace_back(JETSTRIDE_ASSET_DIR);
    roots.emplace_back(JETSTRIDE_GENERATED_DIR);
    return roots;
}

std::vector<std::string> AppLinkSchemes() {
    std::vector<std::string> schemes;
    const auto file = SceneManager::ResolveAsset("config/game.json");
    if (file.empty()) return schemes;
    std::ifstream in(file);
    auto j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_object() && j.contains("appLinkSchemes") && j["appLinkSchemes"].is_array())
        for (const auto& s : j["appLinkSchemes"])
            if (s.is_string()) schemes.push_back(s.get<std::string>());
    return schemes;
}
}  // namespace

struct App::Services {
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<DesktopDevice> device;
};

App::App(AppOptions options) : options_(std::move(options)), services_(std::make_unique<Services>()) {}

App::~App() {
    Engine::Reset();
    for (auto& s : systems_) Engine::Get().RemoveSystem(s.get());
    systems_.clear();
    Platform::SetCurrent(nullptr);
    Device::SetCurrent(nullptr);
    SettingsStore::SetCurrent(nullptr);
}

std::filesystem::path App::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "jetstride";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/jetstride";
    return std::filesystem::current_path() / "jetstride-data";
}

void App::AddSystem(std::unique_ptr<System> system) {
    Engine::Get().AddSystem(system.get());
    systems_.push_back(std::move(system));
}

bool App::Setup(int& exitCode) {
    Log::Init(options_.logFile);
    SceneManager::SetAssetRoots(AssetRootsFromEnvironment());
    if (auto layers = SceneManager::ResolveAsset("config/layers.json"); !layers.empty()) Layers::Load(layers);
    Random::Seed(options_.seed);
    Time::Reset();
    AddSystem(std::make_unique<UiSystem>());
    RegisterUiScenarioCommands();
    AddSystem(std::make_unique<TweenSystem>());
    AddSystem(std::make_unique<PhysicsSystem>());

    if (!options_.script.empty()) {
        RegisterAudioScenarioCommands();
        scenario_ = std::make_unique<ScenarioRunner>();
        std::string error;
        if (!scenario_->Load(options_.script, error)) {
            Log::Error("scenario: {}", error);
            exitCode = 1;
            return false;
        }
    }

    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
    services_->store = std::make_unique<SettingsStore>(options_.dataDir / "prefs.db");
    SettingsStore::SetCurrent(services_->store.get());
    services_->device = std::make_unique<DesktopDevice>(AppLinkSchemes(), !options_.headless);
    Device::SetCurrent(services_->device.get());

    if (scenario_) {
        SettingsStore::Batch batch(*services_->store);
        for (const auto& p : scenario_->prefs()) {
            if (p.kind == "int") services_->store->SetInt(p.key, static_cast<int32_t>(std::stol(p.value)));
            else if (p.kind == "float") services_->store->SetFloat(p.key, std::stof(p.value));
            else services_->store->SetString(p.key, p.value);
        }
    }

    const bool wantWindow = !options_.headless || !options_.screenshot.empty();
    if (wantWindow) {
        std::string error;
        platform_ = CreateSdlPlatform(options_.title, options_.width, options_.height, error);
        if (!platform_) {
            Log::Error("cannot open a window: {}", error);
            exitCode = 2;
            return false;
        }
    } else {
        platform_ = std::make_unique<HeadlessPlatform>();
    }
    Platform::SetCurrent(platform_.get());
    AddSystem(std::make_unique<AudioSystem>(options_.headless ? AudioSystem::Mode::Null : AudioSystem::Mode::Device));
    Engine::Get().renderEnabled = platform_->windowed();
    if (platform_->windowed()) AddSystem(std::make_unique<RenderSystem>());
    if (onStarted) onStarted();
    return true;
}

int App::Run() {
    int exitCode = 0;
    if (!Setup(exitCode)) return exitCode;

    const std::string first = options_.scene.empty() ? options_.firstScene : options_.scene;
    if (!SceneManager::Instance().LoadSceneNow(first)) {
        Log::Error("cannot start: the first scene {} is missing", first);
        return 1;
    }

    const bool fixedFrames = !platform_->windowed() || !options_.screenshot.empty();
    const long screenshotFrame =
        options_.screenshot.empty() ? -1 : std::max(1L, std::lround(options_.screenshotAt / kHeadlessFrame));
    long frame = 0;
    double last = platform_->Now();
    while (true) {
        if (options_.frames >= 0 && frame >= options_.frames) break;
        if (scenario_) {
            if (!scenario_->BeforeFrame()) {
                Log::Error("scenario failed: {}", scenario_->failure());
                return 1;
            }
            if (scenario_->quitRequested() || scenario_->finished()) break;
        }
        const double start = platform_->Now();
        if (!platform_->PollEvents()) break;
        Input::BeginFrame();
        float dt = kHeadlessFrame;
        if (!fixedFrames) dt = static_cast<float>(std::min<double>(start - last, kMaxFrame));
        last = start;
        if (platform_->windowed()) platform_->BeginDraw();
        Engine::Get().Step(dt);
        ++frame;
        if (frame == screenshotFrame) {
            const bool ok = TakeScreenshot(options_.screenshot);
            return ok ? 0 : 1;
        }
        if (platform_->windowed()) {
            platform_->Present();
            if (!fixedFrames) platform_->SleepUntilNextFrame(start, Time::targetFrameRate());
        }
        if (Device::Current().quitRequested()) {
            Log::Info("quit");
            break;
        }
    }
    if (scenario_ && scenario_->failed()) return 1;
    return exitCode;
}

bool App::TakeScreenshot(const std::string& file) { return Screenshot::Capture(file); }

}  // namespace engine
