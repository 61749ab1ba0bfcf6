/*
 * Exercises adverts, analytics, links and the services configuration through their static entry
 * points, then looks at the log, the files, the scene objects and the opened addresses they leave.
 * ResetProviders plays the part of a new launch: provider memory starts over while saved files
 * remain, which separates choices that last from those that do not. Tests that depend on advert
 * settings apply the configuration first, then reset the providers, then initialise. Analytics
 * tests read the log back from disk and do not trust the writer's own state.
 */
#include "engine/platform/Device.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/Links.h"
#include "game/services/LocalAnalytics.h"
#include "game/services/ServiceFiles.h"
#include "game/services/ServicesFixture.h"

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace servicestest {
namespace {

using engine::Log;

class AdsTest : public ServicesFixture {
protected:
    // Raises the death event directly, so game overs can be counted without a player or a level.
    static void GameOvers(int n) {
        for (int i = 0; i < n; ++i) game::PlayerController::onPlayerDeath.Raise();
    }
};

// Records the closed callbacks it gets.
class AdReceiver : public engine::Component {
public:
    void InterstitialClosed(std::string advertiser) { closed.push_back(std::move(advertiser)); }
    std::vector<std::string> closed;
};

TEST_F(AdsTest, ConsentIsKeptByTheProviderAcrossLaunchesAndDeleteData) {
    EXPECT_FALSE(game::Advertising::IsConsentRecorded());
    // Refusing is also an answer: consent then counts as recorded, while adverts stay
    // unpersonalised.
    game::Advertising::SetConsent(false);
    game::Advertising::Initialize();
    EXPECT_TRUE(House().initialized());

    store->SetInt("money", 5);
    // Wipes the game's own store. The answer must survive, so it has to be kept elsewhere.
    store->DeleteAll();
    ResetProviders();
    EXPECT_TRUE(game::Advertising::IsConsentRecorded());
    EXPECT_FALSE(House().personalised());
    EXPECT_FALSE(House().initialized()) << "a new launch initialises again";
    EXPECT_FALSE(store->HasKey("consentRecorded"));
}

TEST_F(AdsTest, InterstitialAtEveryNthGameOverOfALaunch) {
    struct Case {
        const char* name;
        const char* config;
        // -1 leaves the choice to the configuration, while 0 is a real override that switches
        // interstitials off.
        int option;  // --interstitial-every, -1 none
        std::vector<int> availableAt;
    };
    const Case cases[] = {
        {"game setting 3", R"({"ads": {"interstitialEvery": 3}})", -1, {3, 6}},
        {"0 is never", R"({"ads": {"interstitialEvery": 0}})", -1, {}},
        {"option over the setting", R"({"ads": {"interstitialEvery": 3}})", 2, {2, 4, 6}},
        {"option 0 over the setting", R"({"ads": {"interstitialEvery": 1}})", 0, {}},
        {"no setting: 3", R"({})", -1, {3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameOptions::Current().interstitialEvery = c.option;
        UseConfig(c.config);
        // Starts the count of game overs at zero again; otherwise the six from the previous case
        // would shift the expected positions.
        ResetProviders();
        game::Advertising::Initialize();
        std::vector<int> available;
        for (int over = 1; over <= 6; ++over) {
            GameOvers(1);
            if (game::Advertising::IsInterstitialAvailable()) available.push_back(over);
            // Asking twice does not use it up.
            EXPECT_EQ(game::Advertising::IsInterstitialAvailable(), !available.empty() && available.back() == over);
        }
        EXPECT_EQ(available, c.availableAt);
    }
}

TEST_F(AdsTest, NoInterstitialBeforeTheAdvertsAreInitialised) {
    // Game overs count even before initialisation; the third one makes the advert available as
    // soon as Initialize has run.
    GameOvers(3);
    EXPECT_FALSE(game::Advertising::IsInterstitialAvailable());
    game::Advertising::Initialize();
    EXPECT_TRUE(game::Advertising::IsInterstitialAvailable());
}

TEST_F(AdsTest, HouseInterstitialClosesThroughItsButtonOnce) {
    game::Advertising::Initialize();
    GameOvers(3);
    auto* receiver = MakeObject("Popup")->AddComponent<AdReceiver>();
    game::Advertising::ShowInterstitial(receiver, &AdReceiver::InterstitialClosed);
    // Lets a frame pass before the advert's close button is looked up.
    Frames(1);
    ASSERT_TRUE(Obj("CloseButton_Interstitial"));
    EXPECT_TRUE(receiver->closed.empty()) << "nothing before the close";
    EXPECT_FALSE(game::Advertising::IsInterstitialAvailable()) << "shown once per game over";

    Click("CloseButton_Interstitial");
    Frames(1);
    EXPECT_EQ(receiver->closed, std::vector<std::string>{"house"});
    EXPECT_FALSE(Obj("HouseInterstitial"));
    // Closing does not hand the advert back; three more game overs are needed, as the next step
    // shows.
    EXPECT_FALSE(game::Advertising::IsInterstitialAvailable());

    GameOvers(3);
    EXPECT_TRUE(game::Advertising::IsInterstitialAvailable());
}

TEST_F(AdsTest, ClosedCallbackSkipsAReceiverThatIsGone) {
    game::Advertising::Initialize();
    GameOvers(3);
    engine::GameObject* popup = MakeObject("Popup");
    auto* receiver = popup->AddComponent<AdReceiver>();
    game::Advertising::ShowInterstitial(receiver, &AdReceiver::InterstitialClosed);
    // The receiver goes with its object, so the pointer must not be used after this. Closing the
    // advert must then skip the callback and still remove the advert.
    engine::Engine::Get().DestroyImmediate(popup);
    Frames(1);
    Click("CloseButton_Interstitial");
    Frames(1);
    EXPECT_FALSE(Obj("HouseInterstitial"));
}

TEST_F(AdsTest, ShowWithoutAnAdvertGoesOnAtOnce) {
    std::vector<std::string> closed;
    // Adverts were not initialised, so there is nothing to show. The callback must run inside this
    // call, as no frame passes before the check, and callers can continue the same way with or
    // without an advert.
    game::Advertising::ShowInterstitial([&](const std::string& a) { closed.push_back(a); });
    EXPECT_EQ(closed, std::vector<std::string>{"house"});
    EXPECT_FALSE(Obj("HouseInterstitial"));
}

TEST_F(AdsTest, DebugSettingAndWriter) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        UseConfig(debug ? R"({"ads": {"debug": true}})" : R"({"ads": {"debug": false}})");
        ResetProviders();
        EXPECT_EQ(game::Advertising::debug(), debug);
        game::Advertising::DebugWrite("Interstitial closed from: house -> Resume Game ");
        // The line is kept whatever the setting is; the setting decides just whether the writer
        // object exists.
        EXPECT_EQ(House().writer().lines().back(), "Interstitial closed from: house -> Resume Game ");
        EXPECT_EQ(Obj("AdsDebugWriter") != nullptr, debug) << "drawn only with the debug setting";
    }
}

class AnalyticsTest : public ServicesFixture {
protected:
    // Reads the file anew on each call, one JSON object per line. A malformed line makes the
    // parser throw, which fails the test.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(ReadFile("analytics.log"));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, EventsWithTheirValuesGoToTheLocalLog) {
    game::Analytics::CustomEvent("gameStart", {{"level", int32_t{2}}});
    game::Analytics::CustomEvent("gameOver", {{"coinsCollected", 12.5f}, {"distance", 41.8f}});
    game::Analytics::CustomEvent("rateButton");
    EXPECT_TRUE(Log::Contains("analytics event: gameStart level=2"));

    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "gameStart");
    EXPECT_EQ(events[0]["values"]["level"], 2);
    EXPECT_FLOAT_EQ(events[1]["values"]["coinsCollected"].get<float>(), 12.5f);
    // 41.8 has no exact binary form, so the value is read back as float and compared with rounding
    // allowed.
    EXPECT_FLOAT_EQ(events[1]["values"]["distance"].get<float>(), 41.8f);
    // An event without values still has a values entry, which is empty.
    EXPECT_TRUE(events[2]["values"].empty());
    EXPECT_TRUE(events[2].contains("time"));
}

TEST_F(AnalyticsTest, OptOutStopsRecordingAndOutlivesDeleteData) {
    game::Analytics::SetEnabled(false);
    game::Analytics::CustomEvent("rateButton");
    // Opting out silences the engine log line as well as the file.
    EXPECT_FALSE(Log::Contains("analytics event: rateButton"));

    // The opt-out must outlast both the cleared store and a new launch.
    store->DeleteAll();
    ResetProviders();
    EXPECT_FALSE(game::Analytics::IsEnabled());
    game::Analytics::CustomEvent("skin 3");
    EXPECT_TRUE(Events().empty());

    game::Analytics::SetEnabled(true);
    game::Analytics::CustomEvent("skin 3");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]["event"], "skin 3");
}

TEST_F(AnalyticsTest, TheLogRotatesAtAFixedSizeKeepingOneOlderFile) {
    // Ten bytes below the limit: the file itself is not full, but any event line would take it
    // past. The filler is not JSON either, so Events would throw if the new line had been appended
    // to it.
    const std::string full(game::LocalAnalytics::kLogRotateAt - 10, 'x');
    WriteFile("analytics.log", full);
    game::Analytics::CustomEvent("gameStart");
    ASSERT_EQ(Events().size(), 1u) << "a fresh log after the full one";
    EXPECT_EQ(ReadFile("analytics.log.1"), full);

    for (const char* n : {"a", "b", "c"}) {
        // Each line takes 41 bytes with its newline. Two make 82 and fit into 100; the third would
        // make 123, so a and b move to the older file and c starts a new one.
        ASSERT_TRUE(game::ServiceFiles::AppendLine(dataDir / "small.log", std::string(40, n[0]), 100));
    }
    EXPECT_EQ(ReadFile("small.log"), std::string(40, 'c') + "\n");
    EXPECT_EQ(ReadFile("small.log.1"), std::string(40, 'a') + "\n" + std::string(40, 'b') + "\n");
}

// The log is opened while a stage loads and kept open; each event still lands in the file at
// the log's path, whatever happened to the one opened.
TEST_F(AnalyticsTest, APreparedLogFollowsTheFileAtItsPath) {
    const auto log = dataDir / "analytics.log";
    game::Analytics::Prepare();
    EXPECT_TRUE(std::filesystem::exists(log)) << "made while the stage loads";
    game::Analytics::CustomEvent("gameStart");
    game::Analytics::CustomEvent("gameOver");
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1]["event"], "gameOver");

    // On POSIX systems an open handle keeps writing to a deleted file, so the event would be lost
    // unless the path is checked again.
    std::filesystem::remove(log);
    game::Analytics::CustomEvent("rateButton");
    ASSERT_EQ(Events().size(), 1u) << "a deleted log starts again";
    EXPECT_EQ(Events()[0]["event"], "rateButton");

    // A renamed file is likewise followed by its open handle. The single newline counted below
    // shows that the new event did not go there.
    std::filesystem::rename(log, dataDir / "moved.log");
    game::Analytics::CustomEvent("skin 2");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]["event"], "skin 2");
    const std::string moved = ReadFile("moved.log");
    EXPECT_EQ(std::count(moved.begin(), moved.end(), '\n'), 1) << "left as it was";

    const std::string full(game::LocalAnalytics::kLogRotateAt - 10, 'x');
    // Fills the file from outside while the log is open, so rotation has to go by the size on disk
    // and not by what the logger wrote itself.
    WriteFile("analytics.log", full);
    game::Analytics::CustomEvent("gameStart");
    ASSERT_EQ(Events().size(), 1u) << "rotated with the log open";
    EXPECT_EQ(ReadFile("analytics.log.1"), full);
}

TEST_F(AnalyticsTest, PreparingWhileOptedOutMakesNoLog) {
    game::Analytics::SetEnabled(false);
    // Preparing normally creates the file, so it has to respect the opt-out too and not leave an
    // empty log.
    game::Analytics::Prepare();
    game::Analytics::CustomEvent("gameStart");
    EXPECT_FALSE(std::filesystem::exists(dataDir / "analytics.log"));
}

// Two writers of one service file: every reader sees one writer's whole object, and no
// temporary file is left behind.
TEST_F(AnalyticsTest, ConcurrentWritersOfAServiceFileNeverLeaveItHalfWritten) {
    const auto file = dataDir / "gameservices.json";
    // Written before the writers start, so the reader finds a whole object from its first pass.
    game::ServiceFiles::WriteObject(file, {{"writer", 0}});
    std::vector<pid_t> writers;
    for (int w = 1; w <= 2; ++w) {
        // Separate processes share no memory or locks of this test, so the file operations alone
        // must keep the content whole.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Large enough that a write in progress would be noticeable; the letter differs per
            // writer, b for 1 and c for 2.
            const std::string filler(20000, static_cast<char>('a' + w));
            bool ok = true;
            // The write stands before the && so that it runs even after an earlier failure, while
            // that failure is still remembered.
            for (int i = 0; i < 200; ++i) ok = game::ServiceFiles::WriteObject(file, {{"writer", w}, {"filler", filler}}) && ok;
            // Ends the child at once, without running the test framework's exit handling or the
            // fixture's teardown a second time.
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    int broken = 0;
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, a parse failure gives a discarded value, which is not an object and
        // so counts as broken.
        if (!nlohmann::json::parse(text.str(), nullptr, false).is_object()) ++broken;
    }
    for (pid_t pid : writers) {
        int status = 0;
        // Collecting both children also makes sure that no writer is active when the directory is
        // searched below.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of writer " << pid << " succeeded";
    }
    EXPECT_EQ(broken, 0);
    // Looks for names that begin with the file's name plus a dot, so the service file itself does
    // not match but a leftover with a suffix does.
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().rfind("gameservices.json.", 0), std::string::npos) << e.path();
}

class LinksTest : public ServicesFixture {
protected:
    void TearDown() override {
        // The current device points into this fixture, so it is cleared before device_ is
        // destroyed.
        engine::Device::SetCurrent(nullptr);
        ServicesFixture::TearDown();
    }
    // A new device starts with no opened addresses, so a test can call this again to check a
    // second situation alone.
    void UseDevice(std::vector<std::string> schemes) {
        device_ = std::make_unique<engine::DesktopDevice>(std::move(schemes), false);
        engine::Device::SetCurrent(device_.get());
    }
    // Needs UseDevice first, since device_ is null until then.
    std::vector<std::string> Opened() const { return device_->openedUrls(); }

    std::unique_ptr<engine::DesktopDevice> device_;
};

TEST_F(LinksTest, PagesOfTheGameSettings) {
    UseDevice({"fb"});
    EXPECT_TRUE(game::Links::OpenStorePage());
    EXPECT_TRUE(game::Links::OpenPrivacyPolicy());
    EXPECT_TRUE(game::Links::OpenSocialWebPage());
    const auto& c = game::ServicesConfig::Current();
    EXPECT_EQ(Opened(), (std::vector<std::string>{c.storePage, c.privacyPolicy, c.socialPage}));
}

TEST_F(LinksTest, SocialPageTriesTheAppLinkFirst) {
    const auto& c = game::ServicesConfig::Current();
    UseDevice({"fb"});
    EXPECT_TRUE(game::Links::OpenSocialPage());
    EXPECT_EQ(Opened(), std::vector<std::string>{c.socialAppLink});

    // Without the scheme the app link is refused and must not appear among the opened addresses.
    UseDevice({});
    EXPECT_TRUE(game::Links::OpenSocialPage());
    EXPECT_EQ(Opened(), std::vector<std::string>{c.socialPage}) << "refused app link, then the web address";
}

TEST_F(LinksTest, MissingOrUnsafeAddressesAreRefused) {
    // The j delimiter is needed because the address ends in a bracket followed by a quote, which
    // would close a plain raw string early.
    UseConfig(R"j({"links": {"storePage": "javascript:alert(1)", "privacyPolicy": ""}})j");
    UseDevice({"fb"});
    EXPECT_FALSE(game::Links::OpenStorePage());
    EXPECT_FALSE(game::Links::OpenPrivacyPolicy());
    EXPECT_TRUE(ErrorLogged("no privacy policy address in config/game.json"));
    EXPECT_TRUE(Opened().empty());
}

TEST(ServicesConfigTest, BadValuesKeepTheDefaults) {
    Log::ClearCapture();
    // Holds four bad values: a negative interval, a text for a flag, a number for an address and
    // an empty achievement id. Each is expected to be reported with the file name, hence at least
    // four lines below.
    const auto c = game::ServicesConfig::FromText(
        R"({"ads": {"interstitialEvery": -2, "debug": "yes"}, "links": {"storePage": 5},
            "gameServices": {"achievements": {"beautiful": ""}}})",
        "game.json");
    EXPECT_EQ(c.interstitialEvery, 3);
    EXPECT_FALSE(c.adsDebug);
    EXPECT_TRUE(c.storePage.empty());
    // An empty id falls back to the achievement's own key.
    EXPECT_EQ(c.AchievementId("beautiful"), "beautiful");
    EXPECT_GE(Log::Count("game.json"), 4u);

    // Text that is not valid JSON at all must still give a usable configuration with the default
    // interval.
    const auto broken = game::ServicesConfig::FromText("{", "game.json");
    EXPECT_EQ(broken.interstitialEvery, 3);
}

}  // namespace
}  // namespace servicestest
