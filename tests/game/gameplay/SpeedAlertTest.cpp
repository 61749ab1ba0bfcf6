/*
 * Checks the speed banner on its own timeline and together with a running hero. Activating the
 * banner slides it from y -150 up to 0; alertTime after activation it slides back down and then
 * switches itself off. The hero shows it with a new number when the run enters another band.
 * MakeBanner builds the objects and stores the number's Text in a field, so it has to run before a
 * test reads that field.
 */
#include "TrackFixture.h"

#include "engine/ui/Canvas.h"
#include "game/gameplay/speedAlertController.h"

#include <gtest/gtest.h>

namespace gameplaytest {
namespace {

constexpr float kAlertTime = 1.5f;

class SpeedAlertTest : public TrackFixture {
protected:
    // The banner as a stage lays it out: under a canvas, the number first, then "SPEED".
    engine::GameObject* MakeBanner() {
        auto& scenes = engine::SceneManager::Instance();
        engine::GameObject* canvas = scenes.CreateObject("Canvas", nullptr, true);
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* banner = scenes.CreateObject("SpeedAlert", &canvas->transform(), true);
        banner->transform().SetLocalPosition({0.0f, -150.0f, 0.0f});
        number = scenes.CreateObject("SpeedText_SpeedAlert", &banner->transform(), true)->AddComponent<engine::Text>();
        scenes.CreateObject("SpeedLabel_SpeedAlert", &banner->transform(), true)->AddComponent<engine::Text>()->text =
            "SPEED";
        banner->AddComponent<game::speedAlertController>()->alertTime = kAlertTime;
        // Hidden before the first frame, as the hero does.
        banner->SetActive(false);
        return banner;
    }
    static float Y(const engine::GameObject* g) { return g->transform().localPosition().y; }

    engine::Text* number = nullptr;
};

TEST_F(SpeedAlertTest, SlidesInStaysSlidesOutAndSwitchesItselfOff) {
    engine::GameObject* banner = MakeBanner();
    banner->SetActive(true);

    // The slide in and the wait for alertTime both begin on activation.
    Seconds(0.5f);
    EXPECT_GT(Y(banner), -100.0f) << "ease-out: more than half way after half the time";
    EXPECT_LT(Y(banner), -1.0f);
    Seconds(0.55f);
    EXPECT_NEAR(Y(banner), 0.0f, 1e-3f);
    Seconds(kAlertTime - 1.1f);
    EXPECT_NEAR(Y(banner), 0.0f, 1e-3f) << "still shown just before alertTime";
    Seconds(0.55f);
    EXPECT_LT(Y(banner), -1.0f);
    EXPECT_GT(Y(banner), -149.0f);
    Seconds(0.4f);
    EXPECT_TRUE(banner->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_NEAR(Y(banner), -150.0f, 1e-3f);
}

TEST_F(SpeedAlertTest, TwoBandChangesWithinAlertTimeGiveOneSlideAndTheLaterNumber) {
    StartGame(1);
    engine::GameObject* banner = MakeBanner();
    game::PlayerController* hero = MakeHero({0, 0, 0}, false);
    Steps(1);
    EXPECT_FALSE(banner->activeSelf()) << "the hero hides it before the first frame";

    Teleport(hero, 150.0f);
    Steps(1);
    ASSERT_TRUE(banner->activeSelf());
    EXPECT_EQ(number->text, "2");
    const float shownAt = engine::Time::time();

    Steps(40);  // 0.8 s: sliding in still
    Teleport(hero, 300.0f);
    Steps(1);
    EXPECT_EQ(number->text, "3");
    float lowest = Y(banner);
    bool rose = false;
    // The 10 s cap ends the loop if the banner never switches off.
    while (banner->activeSelf() && engine::Time::time() - shownAt < 10.0f) {
        // Once up, it only goes down: no second slide-in.
        if (!rose && Y(banner) > -1e-3f) {
            rose = true;
            lowest = Y(banner);
        }
        // Once the banner is up, lowest holds the previous step's height, so a rise between two
        // steps shows.
        if (rose) {
            EXPECT_LE(Y(banner), lowest + 1e-3f);
            lowest = Y(banner);
        }
        Steps(1);
    }
    EXPECT_TRUE(rose);
    // 2.5 s counted from the first change, so the second one didn't restart the wait.
    EXPECT_NEAR(engine::Time::time() - shownAt, kAlertTime + 1.0f, 0.05f);
    EXPECT_EQ(number->text, "3");
}

TEST_F(SpeedAlertTest, APausedGameHoldsTheBannerWhereItIs) {
    engine::GameObject* banner = MakeBanner();
    banner->SetActive(true);
    Seconds(kAlertTime + 0.5f);
    const float y = Y(banner);
    ASSERT_LT(y, -1.0f);
    engine::Time::SetTimeScale(0.0f);
    Seconds(5.0f);
    EXPECT_EQ(Y(banner), y);
    EXPECT_TRUE(banner->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    // The pause fell at 2.0 s with 0.5 s of the slide left, so 0.6 s more finishes it.
    Seconds(0.6f);
    EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
}  // namespace gameplaytest
