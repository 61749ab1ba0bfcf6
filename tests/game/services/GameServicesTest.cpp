/*
 * Runs sign-in, achievements, leaderboards, adverts and analytics against providers that keep
 * their state as JSON in the test's data directory. A test that needs a given state writes its
 * files or settings first, and the providers are read afresh after a reset. Results are then
 * checked in the captured log, in the local provider's memory or in the JSON on disk. A second
 * reset stands for a new launch and shows what was really stored.
 */
#include "game/services/AdmobControllerScript.h"
#include "game/services/Initializer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/SocialHandler.h"
#include "game/services/ServicesFixture.h"

#include <filesystem>

namespace servicestest {
namespace {

using engine::Log;
using game::AchievementNames;
using game::GameServicesResult;
using game::LeaderboardNames;

class GameServicesTest : public ServicesFixture {};

// With no profile, or with signedIn false, the launch signs in and logs one success line; with
// signedIn true the player counts as signed in from the file and no line appears. Adverts follow
// the recorded consent alone: the file written here says personalised false and the house provider
// is still initialised.
TEST_F(GameServicesTest, LaunchSignsInOnceAndStartsAdvertsOnlyWithConsent) {
    struct Case {
        const char* name;
        const char* profile;  // gameservices.json before the launch, "" none
        bool consent;
        bool signsIn;
    };
    const Case cases[] = {
        {"first launch", "", false, true},
        {"signed in before, consent given", R"({"signedIn": true})", true, false},
        {"signed out before", R"({"signedIn": false})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dataDir / "gameservices.json");
        std::filesystem::remove(dataDir / "ads.json");
        if (*c.profile) WriteFile("gameservices.json", c.profile);
        if (c.consent) WriteFile("ads.json", R"({"consentRecorded": true, "personalised": false})");
        // Has to follow the file writes, since a provider that had already read its files would go
        // on with the state of the case before.
        ResetProviders();
        Log::ClearCapture();

        engine::GameObject* services = MakeObject("Services");
        services->AddComponent<game::Initializer>();
        Frames(1);

        EXPECT_EQ(Log::Count("Login success: True"), c.signsIn ? 1u : 0u);
        EXPECT_TRUE(game::GameServices::IsSignedIn());
        EXPECT_EQ(House().initialized(), c.consent);
        if (c.signsIn) {
            EXPECT_EQ(Local().writer().lines().back(), "Login success: True");
            EXPECT_TRUE(ReadJson("gameservices.json")["signedIn"].get<bool>());
        }
        engine::Engine::Get().DestroyImmediate(services);
    }
}

// The offline setting makes the local provider refuse the sign-in, and the submission after it
// fails with NotLoggedIn. The failure must show as an error line, as a result line and in the
// debug view, while index 14, out_to_get_you, stays locked.
TEST_F(GameServicesTest, OfflineSignInReportsFalseAndSubmissionsAreNotLoggedIn) {
    UseConfig(R"({"gameServices": {"offline": true}})");
    ResetProviders();
    engine::GameObject* root = MakeObject("Root");
    root->AddComponent<game::Initializer>();
    auto* social = root->AddComponent<game::SocialHandler>();
    Frames(1);
    EXPECT_TRUE(Log::Contains("Login success: False"));
    EXPECT_FALSE(game::GameServices::IsSignedIn());

    social->SubmitAchiev(14);
    EXPECT_TRUE(ErrorLogged("Achivement failed to submit: NotLoggedIn"));
    EXPECT_TRUE(Log::Contains("Submit achievement result: False message:NotLoggedIn"));
    EXPECT_EQ(Local().writer().lines().back(), "Submit achievement result: False message:NotLoggedIn");
    EXPECT_TRUE(Local().UnlockedAt(AchievementNames::out_to_get_you).empty());
}

// A repeat counts as a success with a message of its own and leaves the first unlock time alone,
// so a caller may submit again without asking first whether the achievement is held.
TEST_F(GameServicesTest, AchievementUnlocksOnceAndARepeatIsHarmless) {
    SignedInLocal();
    auto* social = MakeObject("Root")->AddComponent<game::SocialHandler>();
    Frames(1);

    social->SubmitAchiev(12);
    EXPECT_TRUE(Log::Contains("Submit achievement result: True message:Success"));
    const std::string unlocked = Local().UnlockedAt(AchievementNames::beautiful);
    EXPECT_FALSE(unlocked.empty());
    const int writes = Local().writes();

    Log::ClearCapture();
    social->SubmitAchiev(12);
    social->SubmitAchiev(12);
    EXPECT_EQ(Log::Count("Submit achievement result: True message:AchievementAlreadySubmitted"), 1u);
    EXPECT_FALSE(ErrorLogged("Achivement failed"));
    EXPECT_EQ(Local().writes(), writes) << "a repeat writes nothing";
    EXPECT_EQ(Local().UnlockedAt(AchievementNames::beautiful), unlocked);

    // Kept under the identifier of the game's settings, across launches.
    const auto profile = ReadJson("gameservices.json");
    EXPECT_EQ(profile["achievements"]["jetstride.achievement.beautiful"], unlocked);
    // Drops the provider that SignedInLocal installed. Local() then reaches a new one, which can
    // know of the unlock only from the file.
    ResetProviders();
    EXPECT_EQ(Local().UnlockedAt(AchievementNames::beautiful), unlocked);
    EXPECT_TRUE(Local().UnlockedAt(AchievementNames::game_over).empty());
}

// The shop submits its achievement every frame while its condition holds: the repeats reach the
// provider, but the log and the debug view tell of the first repeat only.
TEST_F(GameServicesTest, ARepeatedSubmissionIsLoggedOnce) {
    SignedInLocal();
    auto* social = MakeObject("Root")->AddComponent<game::SocialHandler>();
    Frames(1);
    // The first call unlocks and logs Success, the second logs AchievementAlreadySubmitted, and
    // the other 118 are silent. That makes two submitted lines, one line for each result and two
    // lines in the debug view.
    for (int i = 0; i < 120; ++i) social->SubmitAchiev(16);
    EXPECT_EQ(Log::Count("achievement submitted: game_over"), 2u);
    EXPECT_EQ(Log::Count("Submit achievement result: True message:Success"), 1u);
    EXPECT_EQ(Log::Count("Submit achievement result: True message:AchievementAlreadySubmitted"), 1u);
    EXPECT_EQ(Local().writer().lines().size(), 2u);
    // Another achievement is told of as before.
    social->SubmitAchiev(12);
    EXPECT_EQ(Log::Count("achievement submitted: beautiful"), 1u);
}

// Valid indices run from 0 to 16, so -1 and 17 are the nearest ones outside. Each must end in an
// error line that names it, with no result reported.
TEST_F(GameServicesTest, SubmissionOutsideTheTableIsAnErrorOnly) {
    SignedInLocal();
    auto* social = MakeObject("Root")->AddComponent<game::SocialHandler>();
    for (int index : {-1, 17}) {
        Log::ClearCapture();
        social->SubmitAchiev(index);
        EXPECT_TRUE(ErrorLogged("no achievement " + std::to_string(index)));
        EXPECT_FALSE(Log::Contains("Submit achievement result"));
    }
}

// Scores are sorted downwards, and equal ones keep their order of arrival. The clock moves one day
// on for each submission, so a date tells which submission an entry came from.
TEST_F(GameServicesTest, LeaderboardKeepsTheTenBestScoresWithDates) {
    SignedInLocal();
    // 50 twice: the older one stays ahead.
    for (int64_t score : {10, 50, 30, 90, 50, 70, 20, 80, 60, 40, 100, 5})
        game::GameServices::SubmitScore(score, LeaderboardNames::best_score);

    // The first ten submissions fill the table, 100 then pushes out 10, and 5 finds no place.
    const auto& scores = Local().Scores(LeaderboardNames::best_score);
    std::vector<int64_t> values;
    for (const auto& s : scores) values.push_back(s.score);
    EXPECT_EQ(values, (std::vector<int64_t>{100, 90, 80, 70, 60, 50, 50, 40, 30, 20}));
    // The first 50 was the second submission and the other 50 the fifth, hence the 2nd and the 5th
    // of January.
    EXPECT_EQ(scores[5].date, "2026-01-02T10:00:00Z");
    EXPECT_EQ(scores[6].date, "2026-01-05T10:00:00Z");

    const int writes = Local().writes();
    // This 20 equals the tenth score but would rank behind the older one, as eleventh, so the
    // table and the file stay as they are.
    game::GameServices::SubmitScore(20, LeaderboardNames::best_score);
    EXPECT_EQ(Local().writes(), writes) << "a score below the tenth is not kept";

    ResetProviders();
    const auto& again = Local().Scores(LeaderboardNames::best_score);
    ASSERT_EQ(again.size(), 10u);
    EXPECT_EQ(again.front().score, 100);
    EXPECT_EQ(again.front().date, "2026-01-11T10:00:00Z");
}

TEST_F(GameServicesTest, SignedOutScoreIsNotKept) {
    game::GameServices::SubmitScore(42, LeaderboardNames::best_score);
    EXPECT_TRUE(Local().Scores(LeaderboardNames::best_score).empty());
    EXPECT_TRUE(Log::Contains("score 42 not kept, not signed in"));
}

// No frame runs between adding the handler and using it, so SubmitScore may not depend on the
// component's start-up step.
TEST_F(GameServicesTest, ScoreFromTheHandlerReachesTheLeaderboard) {
    SignedInLocal();
    auto* social = MakeObject("Root")->AddComponent<game::SocialHandler>();
    social->SubmitScore(1234, LeaderboardNames::best_score);
    EXPECT_TRUE(Log::Contains("score submitted: 1234 to best_score"));
    ASSERT_EQ(Local().Scores(LeaderboardNames::best_score).size(), 1u);
    EXPECT_EQ(Local().Scores(LeaderboardNames::best_score)[0].score, 1234);
}

// The broken file is named in an error line, a .corrupt file appears beside it, and the defaults
// apply: signed out, no consent recorded, analytics on.
TEST_F(GameServicesTest, CorruptProviderFilesStartEmpty) {
    struct Case {
        const char* file;
        const char* text;
    };
    // A cut-off object, an array and bytes that are no JSON. The array parses well, so the check
    // has to look at the kind of the top value too.
    const Case cases[] = {
        {"gameservices.json", "{\"signedIn\": tru"},
        {"ads.json", "[1, 2]"},
        {"analytics.json", "\x01\x02garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file, c.text);
        ResetProviders();
        // Clearing after the reset loses no error line, because the files are read at the first
        // use below and not in the reset itself.
        Log::ClearCapture();
        EXPECT_FALSE(game::GameServices::IsSignedIn());
        EXPECT_FALSE(game::Advertising::IsConsentRecorded());
        EXPECT_TRUE(game::Analytics::IsEnabled());
        EXPECT_TRUE(ErrorLogged(std::string(c.file) + " is corrupt, starting empty"));
        EXPECT_TRUE(std::filesystem::exists(dataDir / (std::string(c.file) + ".corrupt")));
    }
    // The next write makes a sound file again.
    game::GameServices::SignIn({});
    game::Advertising::SetConsent(true);
    EXPECT_TRUE(ReadJson("gameservices.json")["signedIn"].get<bool>());
    EXPECT_TRUE(ReadJson("ads.json")["consentRecorded"].get<bool>());
}

// Each value is judged by itself, not the file as a whole. A text for signedIn counts as signed
// out, and a number as unlock time leaves the achievement locked. Of the three leaderboard entries
// only the one with a numeric score stays, 8, although its date has the wrong type.
TEST_F(GameServicesTest, WrongTypesInTheProfileAreSkipped) {
    WriteFile("gameservices.json",
              R"({"signedIn": "yes", "achievements": {"jetstride.achievement.beautiful": 7},
                  "leaderboards": {"jetstride.leaderboard.best_score": [{"score": "9"}, 3, {"score": 8, "date": 1}]}})");
    EXPECT_FALSE(game::GameServices::IsSignedIn());
    EXPECT_TRUE(Local().UnlockedAt(AchievementNames::beautiful).empty());
    ASSERT_EQ(Local().Scores(LeaderboardNames::best_score).size(), 1u);
    EXPECT_EQ(Local().Scores(LeaderboardNames::best_score)[0].score, 8);
}

// Rows are looked up by a name built from the enum value, so the loop over 0 to 16 fails as soon
// as one achievement has no row.
TEST_F(GameServicesTest, AchievementsViewListsAllSeventeenWithTheirState) {
    SignedInLocal();
    game::GameServices::SubmitAchievement(AchievementNames::traffic_hero, {});
    game::GameServices::ShowAchievementsView();
    Frames(1);

    ASSERT_TRUE(Obj("AchievementsView"));
    for (size_t i = 0; i < 17; ++i) {
        const auto a = static_cast<AchievementNames>(i);
        engine::GameObject* row = Obj("Achievement_" + engine::EnumName(a));
        ASSERT_TRUE(row) << engine::EnumName(a);
        const auto* state = row->transform().Find("State")->gameObject()->GetComponent<engine::Text>();
        // The unlock took the clock's first reading, 2026-01-01T10:00:00Z, of which the view shows
        // the date part only.
        EXPECT_EQ(state->text, a == AchievementNames::traffic_hero ? "unlocked 2026-01-01" : "locked");
    }
    EXPECT_NE(Obj("Achievement_traffic_hero")->GetComponent<engine::Text>()->text.find("Traffic Hero"),
              std::string::npos);
    EXPECT_EQ(Obj("Status")->GetComponent<engine::Text>()->text, "Player: 1 of 17 unlocked");

    Click("CloseButton_AchievementsView");
    Frames(1);
    EXPECT_FALSE(Obj("AchievementsView"));
}

// The same click goes to the covered button twice, with the view open and after its close. The
// second one also proves that the button works, so the zero before it is due to the view.
TEST_F(GameServicesTest, LeaderboardViewShowsTheBestScoresAndBlocksClicksBelow) {
    SignedInLocal();
    for (int64_t score : {300, 700}) game::GameServices::SubmitScore(score, LeaderboardNames::best_score);

    // A button under the view.
    auto* canvasObj = engine::SceneManager::Instance().CreateObject("Canvas", nullptr, true);
    canvasObj->AddComponent<engine::Canvas>();
    auto* under = engine::SceneManager::Instance().CreateObject("Under", &canvasObj->transform(), true);
    dynamic_cast<engine::RectTransform&>(under->transform()).SetSizeDelta({400, 400});
    under->AddComponent<engine::Image>();
    int clicks = 0;
    under->AddComponent<engine::Button>()->AddListener([&] { ++clicks; });

    game::GameServices::ShowLeaderboardView();
    Frames(1);
    EXPECT_EQ(Obj("Score_1")->GetComponent<engine::Text>()->text, "1.   700");
    EXPECT_EQ(Obj("Score_1")->transform().Find("Date")->gameObject()->GetComponent<engine::Text>()->text,
              "2026-01-02");
    EXPECT_EQ(Obj("Score_2")->GetComponent<engine::Text>()->text, "2.   300");
    EXPECT_FALSE(Obj("Score_3"));

    Click("Under");
    EXPECT_EQ(clicks, 0);
    Click("CloseButton_LeaderboardView");
    Frames(1);
    EXPECT_FALSE(Obj("LeaderboardView"));
    Click("Under");
    EXPECT_EQ(clicks, 1);
}

// Scene B has no advert object, so finding one there shows that the first outlived its scene.
// Going back to A loads a second one, and the count of roots shows that it went away, which a
// lookup by name alone could miss.
TEST_F(GameServicesTest, AdvertObjectSurvivesLoadsAndACopyRemovesItself) {
    UseAssets({{"scenes/A.json", R"({"objects": [{"name": "AdmobController",
                                       "components": [{"type": "AdmobControllerScript"}]}]})"},
               {"scenes/B.json", R"({"objects": [{"name": "Other"}]})"}},
              true);
    game::AdmobControllerScript::current = nullptr;
    Boot("A");
    engine::GameObject* first = Obj("AdmobController");
    ASSERT_TRUE(first);
    engine::SceneManager::Instance().LoadScene("B");
    Frames(1);
    EXPECT_EQ(Obj("AdmobController"), first);
    engine::SceneManager::Instance().LoadScene("A");
    Frames(1);
    EXPECT_EQ(RootsNamed("AdmobController"), 1);
    EXPECT_EQ(Obj("AdmobController"), first);
    game::AdmobControllerScript::current = nullptr;
}

// Install comes before the boot so that it can act on the first scene. The Initializer lands on
// the object that carries the GameController and signs in from there.
TEST_F(GameServicesTest, FirstSceneWithoutInitializerGetsOneOnTheRoot) {
    game::Initializer::Install();
    Boot("TitleScreen");
    ASSERT_TRUE(Gc());
    EXPECT_TRUE(Gc()->gameObject()->GetComponent<game::Initializer>());
    Frames(1);
    EXPECT_TRUE(Log::Contains("Login success: True"));
}

}  // namespace
}  // namespace servicestest
