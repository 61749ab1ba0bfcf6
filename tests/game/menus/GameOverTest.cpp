/*
 * Checks the popup that ends a run: the numbers and stars it shows, the records it saves and where
 * its buttons lead, with and without an advert. The run's result reaches the popup through statics
 * of PlayerController and LevelController. Die takes the route through the hero's death, while
 * OpenPopup sets the statics and loads the popup directly. Values that should exist from earlier
 * runs go into store before the boot. ads_ and services_ point into providers owned by the global
 * services, which lets a test steer them and read what they recorded.
 */
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PlayerController.h"
#include "game/menus/GameOverPopupController.h"
#include "game/menus/RecordingServices.h"
#include "game/services/Advertising.h"
#include "game/services/GameServices.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"

#include <algorithm>
#include <memory>

using engine::GameObject;
using engine::Log;
using game::GameOverPopupController;
using game::LevelController;
using game::PlayerController;
using game::SaveController;

namespace {

class GameOverTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto ads = std::make_unique<shoptest::RecordingAds>();
        // The plain pointer is taken before ownership moves to Advertising. It stays usable until
        // TearDown replaces the provider.
        ads_ = ads.get();
        game::Advertising::SetProvider(std::move(ads));
        auto services = std::make_unique<shoptest::RecordingGameServices>();
        services_ = services.get();
        game::GameServices::SetProvider(std::move(services));
        // A level scene in miniature: the shell, the HUD screen and a camera.
        UseAssets({{"scenes/MiniLevel.json",
                    SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("InGame", "Upgrade"), R"({"name": "Camera"})"})}},
                  true);
        // These statics outlive a test, so the last run's values would otherwise show up in this
        // one.
        PlayerController::score = 0;
        PlayerController::distancePlayerRun = 0.0f;
        LevelController::coinsPerLevel = 0.0f;
    }
    void TearDown() override {
        ShellFixture::TearDown();
        game::Advertising::SetProvider(nullptr);
        game::GameServices::SetProvider(nullptr);
    }

    void BootLevel() {
        BootAndSettle("MiniLevel");
        GameObject* level = engine::SceneManager::Instance().CreateObject("LevelController");
        level->AddComponent<LevelController>();
        // The level controller sets the run's coins to zero when it starts, so these frames must
        // pass before Die puts its own coins in.
        Frames(2);
    }

    // The hero's death as the run ends it: score, death event, banking, the popup.
    void Die(float distance, float coins) {
        GameObject* hero = engine::SceneManager::Instance().CreateObject("DeadHero");
        // Switched off before the component is added: this hero takes no part in the scene and
        // exists so that PlayerDeath can be called on it.
        hero->SetActive(false);
        auto* player = hero->AddComponent<PlayerController>();
        // Both statics are set just before PlayerDeath, which ends the run with whatever they hold
        // at that moment.
        PlayerController::distancePlayerRun = distance;
        LevelController::coinsPerLevel = coins;
        player->PlayerDeath();
        Frames(2);
    }

    // Opens the popup straight over the HUD with the run's statics already set.
    void OpenPopup(float distance, float coins, int64_t score = 0) {
        // PlayerDeath is skipped, so the score is the one passed in and is not worked out from the
        // run. The statics must be in place before LoadPopup, as they are what the popup displays.
        PlayerController::distancePlayerRun = distance;
        LevelController::coinsPerLevel = coins;
        PlayerController::score = score;
        Loader()->LoadPopup(game::PopupNames::GameOverPopup, Obj("InGame"));
        Frames(2);
    }

    bool WaitUntilOpen() {
        // The popup takes no clicks until its group turns interactable. Running out of time
        // returns false, which the callers turn into a failed assertion.
        return RunUntil([] { return GroupInteractable(Obj("GameOverPopup")); }, 1.0f);
    }

    static SaveController* Save() { return Gc()->saveController.Get(); }
    static std::string TextOf(const std::string& name) {
        // FindAny also finds objects that are switched off, so a hidden text can still be read.
        GameObject* g = engine::SceneManager::Instance().FindAny(name);
        auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<missing>";
    }
    static bool Shown(const std::string& name) {
        GameObject* g = engine::SceneManager::Instance().FindAny(name);
        // A missing object counts as not shown. The first test expects all three record images to
        // be visible, which proves that their names exist.
        return g && g->activeInHierarchy();
    }

    shoptest::RecordingAds* ads_ = nullptr;
    shoptest::RecordingGameServices* services_ = nullptr;
};

TEST_F(GameOverTest, ARunEndsWithTheBankedCurrencyTheScoreAndBothRecordsOfAFirstRun) {
    // 100 from earlier plus 12.5 from the run must come to 112: the half coin is dropped from the
    // total, just as it is from the 12 shown for the run.
    store->SetInt("money", 100);
    BootLevel();
    Die(41.8f, 12.5f);
    ASSERT_TRUE(Obj("GameOverPopup"));
    EXPECT_EQ(TextOf("ScoreText_GameOverPopup"), "26");
    EXPECT_EQ(TextOf("CoinsText_GameOverPopup"), "12");
    EXPECT_EQ(TextOf("TotalCoinsText_GameOverPopup"), "112");
    EXPECT_EQ(TextOf("DistanceText_GameOverPopup"), "42");
    EXPECT_TRUE(Shown("ImageForHighScore_GameOverPopup"));
    EXPECT_TRUE(Shown("StarForXP_GameOverPopup"));
    EXPECT_TRUE(Shown("StarForDistance_GameOverPopup"));
    // No currentLevel was stored, so the records land in slot 1. highScoreXP receives the 12 coins
    // and not the score of 26, and the distance of 41.8 is stored as 42.
    EXPECT_EQ(Save()->highScoreXP[1], 12);
    EXPECT_EQ(Save()->highScoreDistance[1], 42);
    // Read back from the store to prove that the record was saved as well as updated in memory.
    // The size check keeps index 1 within range.
    const auto stored = SaveController::GetIntArray(*store, "highScoreDistance");
    ASSERT_GT(stored.size(), 1u);
    EXPECT_EQ(stored[1], 42);

    const auto& tips = game::LevelsSettings::tipsOnLoading;
    // Which tip appears is left open; it just has to be one from the list.
    EXPECT_NE(std::find(tips.begin(), tips.end(), TextOf("TipsText_GameOverPopup")), tips.end());
}

TEST_F(GameOverTest, RecordsAreBeatenOnlyWhenStrictlyGreaterAfterRounding) {
    struct Case {
        const char* what;
        float coins, distance;
        int32_t recordCoins, recordDistance;
        const char* coinsText;
        const char* distanceText;
        bool coinStar, distanceStar;
        int32_t newRecordCoins, newRecordDistance;
    };
    // Coins are cut to whole numbers and distances are rounded before they meet the old record. So
    // 20.7 coins against 20 is a tie, and 2.5 against 2 is a tie too, while 3.5 becomes 4 and
    // beats 3. A tie shows no star and leaves the record as it was.
    const Case cases[] = {
        {"equal to both records", 20.7f, 100.2f, 20, 100, "20", "100", false, false, 20, 100},
        {"0.9 coins against 0", 0.9f, 0.0f, 0, 0, "0", "0", false, false, 0, 0},
        {"2.5 rounds down to 2", 0.0f, 2.5f, 0, 2, "0", "2", false, false, 0, 2},
        {"3.5 rounds up to 4", 0.0f, 3.5f, 0, 3, "0", "4", false, true, 0, 4},
        {"one coin over", 21.0f, 50.0f, 20, 100, "21", "50", true, false, 21, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only slot 2 is filled, to match the current level set below. Slot 1 stays at 0, and a
        // later check uses it to show that the XP record of another level is not touched.
        std::vector<int32_t> xp(11, 0), dist(11, 0);
        xp[2] = c.recordCoins;
        dist[2] = c.recordDistance;
        SaveController::SetIntArray(*store, "highScoreXP", xp);
        SaveController::SetIntArray(*store, "highScoreDistance", dist);
        store->SetInt("currentLevel", 2);
        BootAndSettle("MiniLevel");
        OpenPopup(c.distance, c.coins);
        EXPECT_EQ(TextOf("CoinsText_GameOverPopup"), c.coinsText);
        EXPECT_EQ(TextOf("DistanceText_GameOverPopup"), c.distanceText);
        EXPECT_EQ(Shown("StarForXP_GameOverPopup"), c.coinStar);
        EXPECT_EQ(Shown("StarForDistance_GameOverPopup"), c.distanceStar);
        // The high score picture needs just one of the two records to fall.
        EXPECT_EQ(Shown("ImageForHighScore_GameOverPopup"), c.coinStar || c.distanceStar);
        EXPECT_EQ(Save()->highScoreXP[2], c.newRecordCoins);
        EXPECT_EQ(Save()->highScoreDistance[2], c.newRecordDistance);
        EXPECT_EQ(SaveController::GetIntArray(*store, "highScoreDistance")[2], c.newRecordDistance);
        EXPECT_EQ(Save()->highScoreXP[1], 0);
        // Each case wants a fresh shell, so the fixture is taken down and rebuilt by hand. Ending
        // on SetUp leaves a live fixture for the next round, or for the TearDown that the test
        // framework runs at the end.
        TearDown();
        SetUp();
    }
}

TEST_F(GameOverTest, DistancesRoundHalvesToTheEvenNeighbour) {
    // A half is represented exactly in float at these sizes, so the ties are real: 2.5 and 1500.5
    // go down to the even neighbour, 3.5 and 1501.5 go up to it.
    const std::pair<float, float> cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {0.5f, 0.0f}, {41.8f, 42.0f},
                                             {7.49f, 7.0f}, {1500.5f, 1500.0f}, {1501.5f, 1502.0f}};
    for (auto [in, out] : cases) EXPECT_EQ(GameOverPopupController::RoundDistance(in), out) << in;
    EXPECT_EQ(GameOverPopupController::FormatGeneral(12.0f), "12");
    // Seven digits must come out in full. Formatting with six significant digits, the usual
    // default, would give 1.23457e+06.
    EXPECT_EQ(GameOverPopupController::FormatGeneral(1234567.0f), "1234567");
}

TEST_F(GameOverTest, RestartAndMenuGoAtOnceWithoutAnAdvert) {
    struct Case {
        const char* button;
        const char* scene;
    };
    // Restart takes its scene name from the stored level, so 3 gives "Level_3", while Menu leads
    // to the shop.
    for (const Case& c : {Case{"RestartButton_GameOverPopup", "Level_3"}, Case{"MenuButton_GameOverPopup", "Upgrade"}}) {
        SCOPED_TRACE(c.button);
        store->SetInt("currentLevel", 3);
        BootAndSettle("MiniLevel");
        OpenPopup(10.0f, 1.0f);
        ASSERT_TRUE(WaitUntilOpen());
        Click(c.button);
        // No advert was made available, so none is shown and loading is already under way when
        // Click returns.
        EXPECT_TRUE(ads_->shown.empty());
        EXPECT_TRUE(game::AssetsController::isLoading);
        EXPECT_EQ(Loader()->levelToLoad, c.scene);
        // A count of one shows that a single click was handled once.
        EXPECT_EQ(Log::Count(c.button), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(GameOverTest, WithAnAdvertTheSceneLoadsOnlyWhenItIsClosed) {
    struct Case {
        const char* button;
        const char* scene;
    };
    // No level is stored here, so Restart falls back to level 1.
    for (const Case& c : {Case{"RestartButton_GameOverPopup", "Level_1"}, Case{"MenuButton_GameOverPopup", "Upgrade"}}) {
        SCOPED_TRACE(c.button);
        // Set inside the loop because SetUp, at the end of each round, installs a new RecordingAds
        // and points ads_ at it.
        ads_->available = true;
        ads_->debugOn = true;
        BootAndSettle("MiniLevel");
        OpenPopup(10.0f, 1.0f);
        ASSERT_TRUE(WaitUntilOpen());
        Click(c.button);
        ASSERT_EQ(ads_->shown.size(), 1u);
        // A full second passes with the advert open, which shows that the scene load waits for the
        // advert to be closed and does not start after a delay.
        Seconds(1.0f);
        EXPECT_FALSE(game::AssetsController::isLoading);
        EXPECT_TRUE(Obj("GameOverPopup"));

        // shown holds the callback that each advert was given. Calling it plays the part of the
        // advert being closed, and "house" is the name that must turn up in the message.
        ads_->shown[0]("house");
        EXPECT_TRUE(game::AssetsController::isLoading);
        EXPECT_EQ(Loader()->levelToLoad, c.scene);
        // The trailing space belongs to the message, and the comparison with debugLines is exact.
        const std::string line = "Interstitial closed from: house -> Resume Game ";
        EXPECT_TRUE(Log::Contains(line));
        ASSERT_EQ(ads_->debugLines.size(), 1u);
        EXPECT_EQ(ads_->debugLines[0], line);
        TearDown();
        SetUp();
    }
}

TEST_F(GameOverTest, WithTheDebugSettingOffTheClosedAdvertWritesNothing) {
    // debugOn is not switched on here. Closing the advert must still load the scene, but the
    // message must reach neither the log nor the provider.
    ads_->available = true;
    BootAndSettle("MiniLevel");
    OpenPopup(10.0f, 1.0f);
    ASSERT_TRUE(WaitUntilOpen());
    Click("MenuButton_GameOverPopup");
    ASSERT_EQ(ads_->shown.size(), 1u);
    ads_->shown[0]("house");
    EXPECT_EQ(Loader()->levelToLoad, "Upgrade");
    EXPECT_FALSE(Log::Contains("Interstitial closed from:"));
    EXPECT_TRUE(ads_->debugLines.empty());
}

TEST_F(GameOverTest, TheLeaderboardAndAchievementButtonsOpenTheViewsAndStay) {
    BootAndSettle("MiniLevel");
    OpenPopup(10.0f, 1.0f);
    ASSERT_TRUE(WaitUntilOpen());
    Click("LeaderBoard_GameOverPopup");
    Click("Achievement_GameOverPopup");
    EXPECT_EQ(services_->leaderboardViews, 1);
    EXPECT_EQ(services_->achievementsViews, 1);
    // The views open over the popup, so the popup has to be there and clickable when the player
    // comes back.
    EXPECT_FALSE(game::AssetsController::isLoading);
    EXPECT_TRUE(GroupInteractable(Obj("GameOverPopup")));
}

}  // namespace
