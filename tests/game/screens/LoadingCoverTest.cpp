#include "engine/core/Random.h"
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
    engine::Screen::Set(1080, 1920);
    BootAndSettle();
    shelltest::LoaderProbe* probe = Probe();
    Current()->LoadNewScene(game::SceneNames::Upgrade, true);
    ASSERT_TRUE(Cover());
    EXPECT_EQ(Cover()->transform().parent(), Gc()->GetLoadingCanvas()->transform());
    ExpectNear(Cover()->transform().localPosition(), {0.0f, 1920.0f, 0.0f}, "start");
    EXPECT_FLOAT_EQ(Manager()->textureDimensionX, 540.0f);
    EXPECT_FLOAT_EQ(Manager()->textureDimensionY, 960.0f);
    ASSERT_TRUE(RunUntil([&] { return probe->Count("negative") > 0; }, 2.0f));
    ExpectNear(probe->First("positive")->coverPosition, {540.0f, 960.0f, 0.0f}, "arrived");
    // Its listeners run while it is still there.
    ASSERT_TRUE(probe->First("negative")->coverPresent);
    ExpectNear(probe->First("negative")->coverPosition, {540.0f, -960.0f, 0.0f}, "left");
    Frames(1);
    EXPECT_FALSE(Cover());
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
        EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;
        seen.insert(tip);
    }
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(LoadingCoverTest, TheTipFollowsTheSeed) {
    std::vector<std::string> runs[2];
    for (auto& run : runs) {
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
