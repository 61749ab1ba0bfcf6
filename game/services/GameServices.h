#pragma once

#include "game/services/GameServicesProvider.h"

#include <memory>
#include <string>

namespace game {

// The game-services package and the platform's social views as the game calls them.
class GameServices {
public:
    // The provider in use: LocalGameServices on the desktop unless one was set.
    static GameServicesProvider& Provider();
    // nullptr goes back to the desktop provider.
    static void SetProvider(std::unique_ptr<GameServicesProvider> provider);

    static bool IsSignedIn() { return Provider().IsSignedIn(); }
    static void SignIn(GameServicesProvider::SignInCallback done) { Provider().SignIn(std::move(done)); }
    static void SubmitAchievement(AchievementNames achievement, GameServicesProvider::AchievementCallback done) {
        Provider().SubmitAchievement(achievement, std::move(done));
    }
    static void SubmitScore(int64_t score, LeaderboardNames leaderboard) { Provider().SubmitScore(score, leaderboard); }
    static void ShowAchievementsView() { Provider().ShowAchievementsView(); }
    static void ShowLeaderboardView() { Provider().ShowLeaderboardView(); }
    static void DebugWrite(const std::string& line) { Provider().DebugWrite(line); }
};

}  // namespace game
