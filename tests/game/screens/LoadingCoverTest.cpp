/*
 * The loading cover's way across the screen and the tip it shows are checked here. A scene load
 * creates the cover one screen height above the view, slides it to the centre, announces
 * "positive", later slides it out below and announces "negative". The probe stores the cover's
 * position at each announcement, since the cover is destroyed soon after the second. The tip is
 * picked while the cover is created, so the tip tests need neither a boot nor a frame.
 */
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/screens/LoadingInterface.h"
#include "game/shell/ShellFixture.h"

#include <algorithm>
#include <set>

using engine::GameObject;
using engine::SceneManager;

namespace {

class LoadingCoverTest : public shelltest::ShellFixture {};

TEST_F(LoadingCoverTest, OnAPortraitScreenTheCoverComesFromAboveAndLeavesBelow) {
    // The size is set before the boot, so the canvases are laid out for a portrait screen from the
    // start.
    engine::Screen::Set(1080, 1920);
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    Current()->LoadNewScene(game::SceneNames::Upgrade, true);
    ASSERT_TRUE(Cover());
    EXPECT_EQ(Cover()->transform().parent(), Gc()->GetLoadingCanvas()->transform());
    // This position is local to the loading canvas, where the centre is zero, so y is one full
    // height, 1920. The probe's positions further down count from the screen's corner instead.
    ExpectNear(Cover()->transform().localPosition(), {0.0f, 1920.0f, 0.0f}, "start");
    // These are half the screen's sides: 1080 / 2 = 540 and 1920 / 2 = 960.
    EXPECT_FLOAT_EQ(Manager()->textureDimensionX, 540.0f);
    EXPECT_FLOAT_EQ(Manager()->textureDimensionY, 960.0f);
    ASSERT_TRUE(RunUntil([&] { return probe->Count("negative") > 0; }, 2.0f));
    ExpectNear(probe->First("positive")->coverPosition, {540.0f, 960.0f, 0.0f}, "arrived");
    // Its listeners run while it is still there.
    ASSERT_TRUE(probe->First("negative")->coverPresent);
    // One full height below the centre: 960 - 1920 = -960.
    ExpectNear(probe->First("negative")->coverPosition, {540.0f, -960.0f, 0.0f}, "left");
    Frames(1);
    EXPECT_FALSE(Cover());
}

TEST_F(LoadingCoverTest, AtAnyShapeTheCoverCoversTheScreenAndEntersFromJustAboveIt) {
    struct Shape {
        int width, height;
    };
    // 16:9 at 2/3 scale, 4:3, 19.5:9.
    for (const Shape s : {Shape{1280, 720}, Shape{1024, 768}, Shape{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        engine::Engine::Reset();
        engine::Screen::Set(s.width, s.height);
        BootAndSettle();
        // The rectangles are compared in screen pixels, so the same checks hold whatever scale the
        // canvas has.
        const engine::Rect screen{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
        Current()->LoadNewScene(game::SceneNames::Upgrade, true);
        ASSERT_TRUE(Cover());
        // The reference follows the living cover, while start and arrived are copies taken at two
        // moments. The cast throws if the cover has no RectTransform.
        const auto& rect = dynamic_cast<const engine::RectTransform&>(Cover()->transform());
        engine::Rect start = rect.WorldRect();
        EXPECT_NEAR(start.x, 0.0f, 0.5f);
        EXPECT_NEAR(start.width, screen.width, 0.5f);
        EXPECT_NEAR(start.height, screen.height, 0.5f);
        EXPECT_NEAR(start.y, screen.height, 0.5f) << "its lower edge on the top edge of the screen";
        // No frame has run since the load began, so the probe is still in time for the first
        // announcement.
        shelltest::LoaderProbe* probe = Probe();
        ASSERT_TRUE(RunUntil([&] { return probe->Count("positive") > 0; }, 1.0f));
        const engine::Rect arrived = rect.WorldRect();
        EXPECT_NEAR(arrived.x, 0.0f, 0.5f);
        EXPECT_NEAR(arrived.y, 0.0f, 0.5f);
        EXPECT_NEAR(arrived.width, screen.width, 0.5f);
        EXPECT_NEAR(arrived.height, screen.height, 0.5f);
        // Lets the cover finish its way out before the next shape resets the engine.
        ASSERT_TRUE(RunUntil([&] { return probe->Count("negative") > 0; }, 2.0f));
    }
}

TEST_F(LoadingCoverTest, EachCoverShowsATipChosenAtRandom) {
    const auto& tips = game::LevelsSettings::tipsOnLoading;
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        GameObject* cover = SceneManager::Instance().Instantiate("Loading/LoadingInterface");
        ASSERT_TRUE(cover);
        const auto* loading = cover->GetComponent<game::LoadingInterface>();
        ASSERT_TRUE(loading && loading->tipsText);
        const std::string& tip = loading->tipsText->text;
        // Whatever is drawn must come from the list; the tip is printed if it does not.
        EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;
        seen.insert(tip);
    }
    // Twelve draws may repeat themselves, so the bound is low. A tip that never changed would
    // still fail it.
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(LoadingCoverTest, TheTipFollowsTheSeed) {
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
        // Both runs start from the same seed, so the four tips must match in their order too.
        // Without the second call the next run would carry on in the sequence where the first one
        // ended.
        engine::Random::Seed(7);
        for (int i = 0; i < 4; ++i)
            run.push_back(SceneManager::Instance()
                              .Instantiate("Loading/LoadingInterface")
                              ->GetComponent<game::LoadingInterface>()
                              ->tipsText->text);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
