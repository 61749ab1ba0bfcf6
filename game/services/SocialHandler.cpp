#include "game/services/SocialHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/shell/GameController.h"

namespace game {

void SocialHandler::Reflect(engine::TypeBuilder<SocialHandler>& t) {
    t.Field("allAchievements", &SocialHandler::allAchievements);
    t.Field("allLeaderboards", &SocialHandler::allLeaderboards);
    t.Method("SubmitAchiev", &SocialHandler::SubmitAchiev);
}

void SocialHandler::Start() { BuildTables(); }

void SocialHandler::BuildTables() {
    allAchievements.clear();
    for (size_t i = 0; i < engine::EnumNames<AchievementNames>::names.size(); ++i)
        allAchievements.push_back(static_cast<AchievementNames>(i));
    allLeaderboards.clear();
    for (size_t i = 0; i < engine::EnumNames<LeaderboardNames>::names.size(); ++i)
        allLeaderboards.push_back(static_cast<LeaderboardNames>(i));
}

void SocialHandler::SubmitAchiev(int achievmentIndex) {
    // A submission from a component that started before this one.
    if (allAchievements.empty()) BuildTables();
    if (achievmentIndex < 0 || static_cast<size_t>(achievmentIndex) >= allAchievements.size()) {
        engine::Log::Error("no achievement {}", achievmentIndex);
        return;
    }
    engine::Log::Info("achievement submitted: {}", game::ToString(allAchievements[static_cast<size_t>(achievmentIndex)]));
}

void SocialHandler::SubmitScore(int64_t score, LeaderboardNames leaderboard) {
    engine::Log::Info("score submitted: {} to {}", score, game::ToString(leaderboard));
}

SocialHandler* SocialHandler::Of(GameController* root) {
    if (!root) return nullptr;
    if (auto* handler = root->gameObject()->GetComponent<SocialHandler>()) return handler;
    return root->gameObject()->AddComponent<SocialHandler>();
}

}  // namespace game
