#pragma once

#include "engine/core/Object.h"
#include "game/services/DebugWriter.h"
#include "game/services/ServicesOverlay.h"
#include "game/services/GameServicesProvider.h"
#include "game/services/ServicesConfig.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

// The desktop game services: a local player profile in gameservices.json of the data
// directory with the unlocked achievements (and when) and the ten best scores of each
// leaderboard (and when). Its views are in-game overlays.
class LocalGameServices : public GameServicesProvider {
public:
    static constexpr size_t kTopScores = 10;
    static constexpr const char* kAchievementsView = "Services/AchievementsView";
    static constexpr const char* kLeaderboardView = "Services/LeaderboardView";

    struct Score {
        int64_t score = 0;
        std::string date;
    };

    // An empty folder keeps the profile in memory only. `clock` gives the time stamps.
    LocalGameServices(std::filesystem::path dataDir, ServicesConfig config,
                      std::function<std::string()> clock = {});

    bool IsSignedIn() override { return signedIn_; }
    void SignIn(SignInCallback done) override;
    void SubmitAchievement(AchievementNames achievement, AchievementCallback done) override;
    void SubmitScore(int64_t score, LeaderboardNames leaderboard) override;
    void ShowAchievementsView() override;
    void ShowLeaderboardView() override;
    void DebugWrite(const std::string& line) override { writer_.Write(line); }

    // When the achievement was unlocked; empty while locked.
    std::string UnlockedAt(AchievementNames achievement) const;
    const std::vector<Score>& Scores(LeaderboardNames leaderboard) const;
    int writes() const { return writes_; }
    const DebugWriter& writer() const { return writer_; }

    // Readable title and what earns it.
    static std::string Title(AchievementNames achievement);
    static std::string Description(AchievementNames achievement);

private:
    void Load();
    bool Save();
    ServicesOverlay* OpenView(const char* templatePath);

    std::filesystem::path file_;
    ServicesConfig config_;
    std::function<std::string()> clock_;
    std::string player_ = "Player";
    bool signedIn_ = false;
    // Identifier on the services side -> time of unlocking.
    std::map<std::string, std::string> achievements_;
    std::map<std::string, std::vector<Score>> leaderboards_;
    int writes_ = 0;
    engine::Ref<ServicesOverlay> view_;
    DebugWriter writer_;
};

}  // namespace game
