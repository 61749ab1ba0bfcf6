/*
 * Starts the game: gathers the environment and the command line into the engine's options and the
 * game's own shared options, then hands control to the app, whose result becomes the exit code.
 * Options are bound by reference, so the command line reaches them only in the parse, and the code
 * that uses them comes after it. Component types are registered before the app is built, and the
 * game's hooks go in through its start callback.
 */
#include "engine/app/App.h"
#include "engine/app/EngineComponents.h"
#include "engine/app/ScreenShape.h"
#include "engine/platform/HeapSettings.h"
#include "game/GameComponents.h"
#include "game/gameplay/Autopilot.h"
#include "game/gameplay/LevelLauncher.h"
#include "game/services/Initializer.h"
#include "game/services/ServicesConfig.h"
#include "game/shell/GameOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// CLI11 lets numbers past the option's type through (wrapped or cut); this reads the text
// itself: a whole number from `lo` up that T holds, written in full.
template <class T>
CLI::Validator WholeNumber(T lo) {
    // Used twice: in the error text and as the type shown beside the option in the help.
    const std::string what = "a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(std::numeric_limits<T>::max());
    return CLI::Validator(
        [what, lo](std::string& text) -> std::string {
            T value{};
            // from_chars takes no leading space or plus sign, and no minus for an unsigned T. It
            // stops at the first character that does not fit, so "12x" leaves `end` short of the
            // text, and a number too big for T sets `ec`.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < lo)
                return "expected " + what + ", got " + text;
            return {};
        },
        what);
}

}  // namespace

int main(int argc, char** argv) {
    engine::HeapSettings::KeepFreedMemory();
    CLI::App cli{"Jetstride: a side-scrolling endless runner"};
    engine::AppOptions o;
    o.title = "Jetstride";
    o.appName = "jetstride";
    o.firstScene = "TitleScreen";
    o.assetRoots = {JETSTRIDE_ASSET_DIR, JETSTRIDE_GENERATED_DIR};
    // getenv gives null for an unset variable; one set to nothing counts as unset too.
    if (const char* override = std::getenv("JETSTRIDE_ASSETS"); override && *override) o.assetOverride = override;
    o.appLinkSchemes = [] { return game::ServicesConfig::Current().appLinkSchemes; };
    std::string dataDir;
    cli.add_flag("--headless", o.headless, "Run without a window, audio device or GL (deterministic frames)");
    cli.add_option("--data-dir", dataDir, "Folder of the saved progress (default ~/.local/share/jetstride)");
    cli.add_option("--seed", o.seed, "Seed of the random numbers")->check(WholeNumber<uint64_t>(0));
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(WholeNumber<long>(0));
    cli.add_option("--scene", o.scene, "Start in this scene instead of the first");
    cli.add_option("--script", o.script, "Run a scenario script beside the game");
    cli.add_option("--log-file", o.logFile, "Also write the log to this file");
    cli.add_flag("--fullscreen", o.fullscreen, "Fill the screen (desktop fullscreen) instead of a window");
    cli.add_flag("--gles", o.gles, "Draw on an OpenGL ES 3.0 context, as a phone does");
    auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the rendered frame and exit");
    cli.add_option("--screenshot-at", o.screenshotAt, "Seconds of game time before the screenshot")->needs(shot);
    // The check runs ahead of the function and parses into throwaway values, so only text that has
    // passed gets written to `o`.
    cli.add_option_function<std::string>(
           "--window", [&o](const std::string& s) { engine::ScreenShape::ParseSize(s, o.width, o.height); },
           "Window size in pixels, WxH (default 1280x720; headless 1920x1080)")
        ->check(CLI::Validator(
            [](std::string& s) { int w, h; return engine::ScreenShape::ParseSize(s, w, h) ? "" : "expects WxH, e.g. 1280x720"; },
            "WxH"));
    cli.add_option_function<std::string>(
           "--safe-area", [&o](const std::string& s) { engine::ScreenShape::ParseInsets(s, o.safeArea); },
           "Insets of the safe area in pixels, L,T,R,B (a notch, rounded corners)")
        ->check(CLI::Validator(
            [](std::string& s) {
                engine::Insets in;
                return engine::ScreenShape::ParseInsets(s, in) ? "" : "expects L,T,R,B in pixels, e.g. 80,0,80,0";
            },
            "L,T,R,B"));
    auto& dev = game::GameOptions::Current();
    cli.add_option("--level", dev.level, "Boot, then start this stage (1 to 3) as the level select would")
        ->check(CLI::Range(1, 3));
    cli.add_flag("--autoplay", dev.autoplay, "An autopilot plays the run through the hero's input flags");
    cli.add_flag("--no-death", dev.noDeath, "Development only, for benchmarks: a hero who would die is put back on the track ahead");
    cli.add_option("--interstitial-every", dev.interstitialEvery,
                   "A house interstitial at every Nth game over (0 never; default from config/game.json)")
        ->check(WholeNumber<int>(0));
    // On a bad option, and after --help, this macro returns from main, so nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    if (!dataDir.empty()) o.dataDir = dataDir;

    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::App app(o);
    // An engine reset drops the scene-loaded listeners that the launcher and the autopilot rely
    // on, so these are installed from the callback and not ahead of the app.
    app.onStarted = [] {
        game::LevelLauncher::Install();
        game::Autopilot::Install();
        game::Initializer::Install();
    };
    return app.Run();
}
