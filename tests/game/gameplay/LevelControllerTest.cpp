/*
 * Boots small JSON scenes in the shell and checks what the level controller does at game over, on
 * pause and while it sets itself up. A test lets the scene settle, sets coinsPerLevel, then acts
 * through the player's death event or the controller's own methods. Results are read from the save
 * controller, the store and a provider that records achievements. The coins, the controller
 * instance and the services provider are static state, so the fixture prepares them before a scene
 * boots.
 */
#include "engine/core/Log.h"
#include "engine/render/SmoothFollow.h"
#include "game/gameplay/LevelController.h"
#include "game/gameplay/PlayerController.h"
#include "game/services/GameServices.h"
#include "game/services/SocialHandler.h"
#include "game/screens/AssetsController.h"
#include "game/shell/SaveController.h"
#include "game/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using game::LevelController;
using game::PlayerController;

// Keeps the indices of the achievements the game submits.
class CountingServices : public game::GameServicesProvider {
public:
    // Kept in submission order with repeats, as the tests compare the whole list.
    std::vector<int> achievements;

    bool IsSignedIn() override { return true; }
    void SignIn(SignInCallback done) override { done(true); }
    void SubmitAchievement(game::AchievementNames a, AchievementCallback done) override {
        achievements.push_back(static_cast<int>(a));
        done(true, game::GameServicesResult::Success);
    }
    void SubmitScore(int64_t, game::LeaderboardNames) override {}
    void ShowAchievementsView() override {}
    void ShowLeaderboardView() override {}
    void DebugWrite(const std::string&) override {}
};

class LevelControllerTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto services = std::make_unique<CountingServices>();
        // Taken before the move, which leaves `services` empty; usable only while the provider
        // stays installed.
        services_ = services.get();
        game::GameServices::SetProvider(std::move(services));
        // Both are static, so values left by an earlier test in the same process would otherwise
        // still be there when the scene boots.
        LevelController::coinsPerLevel = 0.0f;
        LevelController::instance.Reset();
        const std::string camera = R"({"name": "Camera", "components": [{"type": "SmoothFollow"}]})";
        const std::string level = R"({"name": "LevelController", "components": [{"type": "LevelController"}]})";
        UseAssets({{"scenes/TrackLevel.json",
                    SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("InGame", "Upgrade"), camera, level})},
                   {"scenes/BareLevel.json", SceneJson({RootJson(), LoadingCanvasJson(), CanvasJson("", ""), level})}},
                  true);
    }
    void TearDown() override {
        // The shell goes down while the provider is still installed; services_ must not be used
        // after the line that follows.
        ShellFixture::TearDown();
        game::GameServices::SetProvider(nullptr);
    }

    static game::SaveController* Save() { return Gc()->saveController.Get(); }
    static engine::SmoothFollow* Follow() { return Obj("Camera")->GetComponent<engine::SmoothFollow>(); }

    CountingServices* services_ = nullptr;
};

// Only whole coins are banked: 12.9 on top of 100 gives 112, and collectedMoney rises by the same
// 12.
TEST_F(LevelControllerTest, GameOverBanksTheWholeCoinsStopsTheCameraAndOpensThePopupOverTheHud) {
    store->SetInt("money", 100);
    BootAndSettle("TrackLevel");
    LevelController* level = LevelController::instance.Get();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->mainCamera.Get(), Obj("Camera"));
    EXPECT_EQ(level->inGameInterface.Get(), Obj("InGame"));
    EXPECT_TRUE(level->saveController);
    EXPECT_TRUE(level->assetsController);
    EXPECT_TRUE(level->socialHandler);
    const int32_t collectedBefore = Save()->collectedMoney;

    LevelController::coinsPerLevel = 12.9f;
    // Raised as an event instead of calling GameOver, so it also proves that the controller
    // registered itself while booting.
    PlayerController::TriggerPlayerDeathEvent();
    EXPECT_EQ(Save()->money, 112);
    EXPECT_EQ(Save()->collectedMoney, collectedBefore + 12);
    EXPECT_EQ(store->GetInt("money"), 112) << "saved before the popup";
    EXPECT_FALSE(Follow()->enabled());
    GameObject* popup = Obj("GameOverPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->transform().parent(), Gc()->GetCanvas()->transform());
    EXPECT_FLOAT_EQ(LevelController::coinsPerLevel, 12.9f) << "the popup reads the run's coins";

    // Its registration is gone: a second death event banks nothing.
    PlayerController::TriggerPlayerDeathEvent();
    EXPECT_EQ(Save()->money, 112);
    Frames(2);
}

// 2147483000 + 1000 would pass the int32 limit of 2147483647, so the sum stops there, and so does
// a finite 1e30. Infinity, NaN and negative coins bank nothing and leave the 5 as it was.
TEST_F(LevelControllerTest, BankingClampsAtTheLargestMoneyInsteadOfWrapping) {
    struct Case {
        int32_t money;
        float coins;
        int32_t banked;
    };
    const Case cases[] = {
        {2147483000, 1000.0f, 2147483647},
        {2147483647, 1.0f, 2147483647},
        {5, 1e30f, 2147483647},
        {5, std::numeric_limits<float>::infinity(), 5},
        {5, std::numeric_limits<float>::quiet_NaN(), 5},
        {5, -3.0f, 5},
    };
    BootAndSettle("TrackLevel");
    LevelController* level = LevelController::instance.Get();
    ASSERT_TRUE(level);
    for (const Case& c : cases) {
        Save()->money = c.money;
        LevelController::coinsPerLevel = c.coins;
        // Called directly because the death event reaches a controller only once, while this one
        // serves all the cases.
        level->GameOver();
        EXPECT_EQ(Save()->money, c.banked) << c.money << " + " << c.coins;
        // collectedMoney is not reset between cases, so it keeps growing through the huge amounts;
        // a wrap would show as a negative total.
        EXPECT_GE(Save()->collectedMoney, 0) << c.coins;
        EXPECT_EQ(store->GetInt("money"), c.banked) << c.money << " + " << c.coins;
    }
}

// The total is judged after the run's whole coins are added: 4990 + 10 = 5000 submits nothing,
// 4990 + 11 = 5001 submits 0, and 29990 + 20 = 30010 submits 0 and 1.
TEST_F(LevelControllerTest, CurrencyAchievementsFollowTheCoinsBankedSinceLaunchEveryGameOver) {
    struct Case {
        int32_t collected;
        float coins;
        std::vector<int> submitted;
    };
    const std::vector<Case> cases{
        {4990, 10.9f, {}},  // 5000 is not above 5000
        {4990, 11.0f, {0}},
        {5001, 0.0f, {0}},  // again at a later game over
        {29990, 20.0f, {0, 1}},
        {90000, 1.0f, {0, 1, 2}},
    };
    BootAndSettle("TrackLevel");
    LevelController* level = LevelController::instance.Get();
    ASSERT_TRUE(level);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collected);
        // Achievements are submitted again at each game over, so entries of the case before would
        // spoil the comparison.
        services_->achievements.clear();
        Save()->collectedMoney = c.collected;
        LevelController::coinsPerLevel = c.coins;
        level->GameOver();
        EXPECT_EQ(services_->achievements, c.submitted);
    }
}

TEST_F(LevelControllerTest, ASecondControllerStaysInertAndAReloadedSceneMakesANewOne) {
    BootAndSettle("TrackLevel");
    // A copy of the reference, which turns false once the first controller is destroyed by the
    // reload below.
    const engine::Ref<LevelController> first = LevelController::instance;
    ASSERT_TRUE(first);
    LevelController::coinsPerLevel = 5.0f;
    GameObject* other = engine::SceneManager::Instance().CreateObject("OtherLevelController");
    auto* second = other->AddComponent<LevelController>();
    Frames(3);
    EXPECT_EQ(LevelController::instance.Get(), first.Get());
    // A controller that sets itself up starts the coins at 0, as the reload below shows, so an
    // untouched 5 means the second did not.
    EXPECT_FLOAT_EQ(LevelController::coinsPerLevel, 5.0f);
    EXPECT_FALSE(second->mainCamera) << "no set-up";

    store->SetInt("money", 0);
    Save()->money = 0;
    // Banking leaves coinsPerLevel as it is, so a second registered controller would bank another
    // 5 and make this 10.
    PlayerController::TriggerPlayerDeathEvent();
    EXPECT_EQ(Save()->money, 5) << "banked once, by the first";

    ASSERT_TRUE(engine::SceneManager::Instance().LoadScene("TrackLevel"));
    Frames(3);
    EXPECT_FALSE(first);
    ASSERT_TRUE(LevelController::instance);
    EXPECT_FLOAT_EQ(LevelController::coinsPerLevel, 0.0f);
    EXPECT_TRUE(LevelController::instance->mainCamera);
}

TEST_F(LevelControllerTest, SetUpKeepsLookingForTheCameraAndTheHudFrameByFrame) {
    BootAndSettle("BareLevel");
    LevelController* level = LevelController::instance.Get();
    ASSERT_TRUE(level);
    Frames(10);
    EXPECT_FALSE(level->mainCamera);
    EXPECT_FALSE(level->inGameInterface);

    auto& scenes = engine::SceneManager::Instance();
    // Made before the camera on purpose: the search goes in order, so an existing HUD is not
    // picked up until the camera has been found.
    GameObject* hud = scenes.CreateObject("InGame", Gc()->GetCanvas()->transform(), true);
    Frames(3);
    EXPECT_FALSE(level->inGameInterface) << "the camera comes first";
    GameObject* camera = scenes.CreateObject("Camera");
    Frames(3);
    EXPECT_EQ(level->mainCamera.Get(), camera);
    EXPECT_EQ(level->inGameInterface.Get(), hud);
}

TEST_F(LevelControllerTest, PauseStopsThePhysicsStepsAndResumeRestartsThem) {
    BootAndSettle("TrackLevel");
    LevelController* level = LevelController::instance.Get();
    ASSERT_TRUE(level);
    level->PauseGame();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float fixedTime = engine::Time::fixedTime();
    // Frames go on during the pause; only the physics clock stands still, so the exact comparison
    // holds.
    Frames(30);
    EXPECT_EQ(engine::Time::fixedTime(), fixedTime);
    level->ResumeGame();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Frames(30);
    EXPECT_GT(engine::Time::fixedTime(), fixedTime);
}

}  // namespace
