/*
 * Passes achievements and scores on to GameServices and logs the outcome. An achievement arrives
 * as an index into a table built from the enum's names, and its answer returns through a callback
 * to AchievementSubmitted. The set of repeats already told links the two ends, so that a
 * submission made over and over does not flood the log.
 */
#include "game/services/SocialHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/services/GameServices.h"
#include "game/shell/GameController.h"

#include <string>

namespace game {

void SocialHandler::Reflect(engine::TypeBuilder<SocialHandler>& t) {
    t.Field("allAchievements", &SocialHandler::allAchievements);
    t.Field("allLeaderboards", &SocialHandler::allLeaderboards);
    t.Method("SubmitAchiev", &SocialHandler::SubmitAchiev);
}

void SocialHandler::Start() { BuildTables(); }

// Casts each position to the enum, so the enumerators must count up from 0 without gaps. Clearing
// first lets Start run after an early SubmitAchiev without doubling the entries.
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
    // With ten entries, 0 to 9 pass; -1 and 10 are logged and nothing is sent.
    if (achievmentIndex < 0 || static_cast<size_t>(achievmentIndex) >= allAchievements.size()) {
        engine::Log::Error("no achievement {}", achievmentIndex);
        return;
    }
    const AchievementNames achievement = allAchievements[static_cast<size_t>(achievmentIndex)];
    // The shop repeats one submission every frame while its condition holds.
    const bool repeatTold = repeatsTold_.count(achievement) > 0;
    if (!repeatTold) engine::Log::Info("achievement submitted: {}", engine::EnumName(achievement));
    // The answer may come after this component is destroyed, so the callback holds a Ref and
    // checks it.
    engine::Ref<SocialHandler> self = this;
    GameServices::SubmitAchievement(achievement, [self, achievement, repeatTold](bool success, GameServicesResult code) {
        SocialHandler* handler = self.Get();
        if (!handler) return;
        // If the first submission succeeds, the second is answered as already submitted, reported
        // once and remembered, and from the third on both log lines are skipped. repeatTold dates
        // from the submission, so requests already under way at that moment still report.
        if (code == GameServicesResult::AchievementAlreadySubmitted) {
            if (repeatTold) return;
            handler->repeatsTold_.insert(achievement);
        }
        handler->AchievementSubmitted(success, code);
    });
}

void SocialHandler::AchievementSubmitted(bool success, GameServicesResult code) {
    // Log readers match "Achivement" as spelled here.
    if (!success) engine::Log::Error("Achivement failed to submit: {}", engine::EnumName(code));
    const std::string line =
        std::string("Submit achievement result: ") + (success ? "True" : "False") + " message:" + engine::EnumName(code);
    engine::Log::Info("{}", line);
    GameServices::DebugWrite(line);
}

void SocialHandler::SubmitScore(int64_t score, LeaderboardNames leaderboard) {
    engine::Log::Info("score submitted: {} to {}", score, engine::EnumName(leaderboard));
    GameServices::SubmitScore(score, leaderboard);
}

SocialHandler* SocialHandler::Of(GameController* root) {
    if (!root) return nullptr;
    // A handler added by an earlier call is found again here, so its remembered repeats carry on.
    if (auto* handler = root->gameObject()->GetComponent<SocialHandler>()) return handler;
    return root->gameObject()->AddComponent<SocialHandler>();
}

}  // namespace game
