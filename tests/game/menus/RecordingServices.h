#pragma once

#include "engine/platform/Device.h"
#include "game/services/AdsProvider.h"
#include "game/services/GameServicesProvider.h"

#include <string>
#include <vector>

namespace shoptest {

// Keeps what the game asked of the outside facilities.
class RecordingAds : public game::AdsProvider {
public:
    bool available = false;
    bool debugOn = false;
    std::vector<ClosedCallback> shown;
    std::vector<std::string> debugLines;

    bool IsConsentRecorded() override { return true; }
    void SetConsent(bool) override {}
    void Initialize() override {}
    bool IsInterstitialAvailable() override { return available; }
    // The callback is stored and not called, so the ad counts as open until a test runs the stored
    // entry itself.
    void ShowInterstitial(ClosedCallback closed) override { shown.push_back(std::move(closed)); }
    bool debug() const override { return debugOn; }
    void DebugWrite(const std::string& line) override { debugLines.push_back(line); }
};

class RecordingGameServices : public game::GameServicesProvider {
public:
    std::vector<game::AchievementNames> achievements;
    int achievementsViews = 0;
    int leaderboardViews = 0;

    int Submitted(game::AchievementNames a) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise, so repeated submissions of one
        // achievement are counted separately.
        for (auto x : achievements) n += x == a;
        return n;
    }

    bool IsSignedIn() override { return true; }
    void SignIn(SignInCallback done) override { done(true); }
    void SubmitAchievement(game::AchievementNames a, AchievementCallback done) override {
        // Recorded before the callback runs, so code inside the callback already sees the entry.
        // The answer comes within the call, with no wait.
        achievements.push_back(a);
        done(true, game::GameServicesResult::Success);
    }
    void SubmitScore(int64_t, game::LeaderboardNames) override {}
    void ShowAchievementsView() override { ++achievementsViews; }
    void ShowLeaderboardView() override { ++leaderboardViews; }
    void DebugWrite(const std::string&) override {}
};

class RecordingDevice : public engine::Device {
public:
    std::vector<std::string> opened;

    bool OpenURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    // Quitting is ignored, and quitRequested stays false afterwards.
    void Quit() override {}
    bool quitRequested() const override { return false; }
    void SetSleepTimeout(int) override {}
    int sleepTimeout() const override { return -2; }
    void SetActivityIndicator(bool) override {}
    bool activityIndicator() const override { return false; }
};

}  // namespace shoptest
