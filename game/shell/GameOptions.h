#pragma once

namespace game {

// Development switches from the command line, read by the run's components.
struct GameOptions {
    // Stage started once the title screen has come up; 0 boots normally.
    int level = 0;
    // An autopilot plays through the hero's input flags.
    bool autoplay = false;
    // Deadly contacts are ignored (benchmarks only).
    bool noDeath = false;
    // Every Nth game over has a house interstitial (0 never); -1 keeps the game's setting.
    int interstitialEvery = -1;

    static GameOptions& Current() {
        static GameOptions options;
        return options;
    }
};

}  // namespace game
