#pragma once

#include "engine/core/Component.h"
#include "game/services/AchievementNames.h"
#include "game/services/GameServicesProvider.h"
#include "game/services/LeaderboardNames.h"

#include <cstdint>
#include <set>
#include <vector>

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class GameController;

// Hands achievements and scores to the game-services package and reports the results.
class SocialHandler : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SocialHandler>& t);

    void Start() override;

    void SubmitAchiev(int achievmentIndex);
    void AchievementSubmitted(bool success, GameServicesResult code);
    // No result comes back.
    void SubmitScore(int64_t score, LeaderboardNames leaderboard);

    // The handler on the root controller's object; one is added there when the layout has none.
    static SocialHandler* Of(GameController* root);

private:
    void BuildTables();

    std::vector<AchievementNames> allAchievements;
    std::vector<LeaderboardNames> allLeaderboards;
    // Achievements whose repeated submission has been told once; later repeats go unlogged.
    std::set<AchievementNames> repeatsTold_;
};

}  // namespace game
