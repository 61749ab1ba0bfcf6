#pragma once

#include "engine/core/EnumNames.h"
#include "game/services/AchievementNames.h"
#include "game/services/LeaderboardNames.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// What the game-services package reports with an achievement submission.
enum class GameServicesResult : int32_t {
    NotLoggedIn = 0,
    Success = 1,
    AchievementSubmitFailed = 2,
    AchievementAlreadySubmitted = 3,
    ScoreSubmitFailed = 4
};

}  // namespace game

template <>
struct engine::EnumNames<game::GameServicesResult> {
    static constexpr std::array names{"NotLoggedIn", "Success", "AchievementSubmitFailed",
                                      "AchievementAlreadySubmitted", "ScoreSubmitFailed"};
};

namespace game {

// What the game needs of a game-services package and the platform's social views. A phone
// build puts the platform's packages behind it; the desktop has LocalGameServices.
// Callbacks come on the main thread.
class GameServicesProvider {
public:
    using SignInCallback = std::function<void(bool success)>;
    using AchievementCallback = std::function<void(bool success, GameServicesResult code)>;

    virtual ~GameServicesProvider() = default;

    virtual bool IsSignedIn() = 0;
    virtual void SignIn(SignInCallback done) = 0;
    virtual void SubmitAchievement(AchievementNames achievement, AchievementCallback done) = 0;
    virtual void SubmitScore(int64_t score, LeaderboardNames leaderboard) = 0;
    virtual void ShowAchievementsView() = 0;
    virtual void ShowLeaderboardView() = 0;
    virtual void DebugWrite(const std::string& line) = 0;
};

}  // namespace game
