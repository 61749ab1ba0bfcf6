/*
 * Checks the game's screenshots by running its binary and sampling the PNGs at positions worked
 * out in the test's own process. SetUp loads EngineDemo at 1280x720 without a window and keeps the
 * laid-out UI rectangles by object name; the tests then start the binary and read the pictures it
 * leaves in dataDir. Rectangles and pixels agree only while both sides use the same scene and
 * size, so the fullscreen test compares picture dimensions alone.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "render/RenderTestSupport.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The app's window size (AppOptions).
constexpr int kWidth = 1280, kHeight = 720;

// Lays the demo scene out for the window size, headless, to find where things are drawn.
class ScreenshotTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::Set(kWidth, kHeight);
        ui = std::make_unique<engine::UiSystem>();
        ASSERT_TRUE(engine::SceneManager::Instance().LoadSceneNow("EngineDemo"));
        // Nodes sharing a name share one entry and the later one wins, so look up only names that
        // are unique in the scene.
        for (const engine::UiNode& n : ui->Layout()) rects[n.rect->gameObject()->name] = n.worldRect;
        // Tests read these through operator[], which would insert a default rectangle for a
        // missing name; a fatal failure here keeps the test body from running.
        ASSERT_TRUE(rects.count("DemoButton"));
        ASSERT_TRUE(rects.count("ClickLabel"));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ui.reset();
        engine::Screen::Set(1920, 1080);
    }
    // A patch of the top right corner where only the sky shows (checked against the UI).
    engine::Rect SkyPatch() const {
        // Covers x 1140 to 1260 and y 660 to 700; y counts up from the bottom, so this is near the
        // top.
        const engine::Rect sky{kWidth - 140.0f, kHeight - 60.0f, 120.0f, 40.0f};
        for (const auto& [name, r] : rects) {
            const bool overlaps = r.x < sky.x + sky.width && sky.x < r.x + r.width && r.y < sky.y + sky.height &&
                                  sky.y < r.y + r.height;
            EXPECT_FALSE(overlaps && name != "Canvas") << name << " covers the sky patch";
        }
        return sky;
    }

    // The game binary with a window; its output for a failure message.
    int Run(const std::string& args) const { return testsupport::RunApp(JETSTRIDE_EXE, args, dataDir); }
    std::string Output() const { return testsupport::ReadText(dataDir / "out.txt"); }

    std::unique_ptr<engine::UiSystem> ui;
    std::map<std::string, engine::Rect> rects;
};

TEST_F(ScreenshotTest, TheDemoSceneIsDrawn) {
    const auto shot = dataDir / "demo.png";
    ASSERT_EQ(Run("--scene EngineDemo --screenshot \"" + shot.string() + "\""), 0) << Output();
    testsupport::Png png;
    ASSERT_TRUE(testsupport::ReadPng(shot, png));
    EXPECT_EQ(png.width, kWidth);
    EXPECT_EQ(png.height, kHeight);

    // Not one flat colour: the spread of brightness is wide.
    double sum = 0.0, sumSq = 0.0;
    const size_t n = png.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const double l = (png.rgb[i * 3] + png.rgb[i * 3 + 1] + png.rgb[i * 3 + 2]) / 3.0;
        sum += l;
        sumSq += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    // Standard deviation on the 0 to 255 scale: the root of the mean square minus the squared
    // mean. A flat picture gives 0, one that is half black and half white 127.5.
    EXPECT_GT(std::sqrt(sumSq / static_cast<double>(n) - mean * mean), 15.0);

    // The sky patch is near the camera's top sky colour; the button is clearly something else.
    const glm::vec3 sky = png.Mean(SkyPatch());
    const glm::vec3 top = glm::vec3(engine::Camera::main()->skyTopColor) * 255.0f;
    EXPECT_LT(glm::length(sky - top), 60.0f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
    const glm::vec3 button = png.Mean(rects["DemoButton"]);
    EXPECT_GT(glm::length(button - sky), 80.0f) << "button " << button.r << " " << button.g << " " << button.b;
    // The lower half holds the lit ground and the boxes, not the sky.
    const glm::vec3 ground = png.Mean({kWidth * 0.5f, 0.0f, kWidth * 0.5f, kHeight * 0.3f});
    EXPECT_GT(glm::length(ground - sky), 60.0f);
}

TEST_F(ScreenshotTest, ScenarioScreenshotsShowTheClickedLabel) {
    const auto before = dataDir / "before.png", after = dataDir / "after.png";
    const auto script = dataDir / "shots.scn";
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before the game opens it.
    std::ofstream(script) << "wait 0.2\nscreenshot \"" << before.string() << "\"\nwait 0.1\nclick DemoButton\nwait 0.2\n"
                          << "expect text ClickLabel \"Clicked (1)\"\nscreenshot \"" << after.string() << "\"\nwait 0.1\n";
    ASSERT_EQ(Run("--scene EngineDemo --script \"" + script.string() + "\""), 0) << Output();
    testsupport::Png a, b;
    ASSERT_TRUE(testsupport::ReadPng(before, a));
    ASSERT_TRUE(testsupport::ReadPng(after, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_GT(a.Difference(b, rects["ClickLabel"]), 2.0);
    // The control for the check above: a difference across the whole picture would show here too,
    // not just in the label.
    EXPECT_LT(a.Difference(b, SkyPatch()), 1.0);
}

TEST_F(ScreenshotTest, FullscreenFillsTheDisplay) {
    testsupport::ChooseVideoDriver();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_DisplayMode mode{};
    const int got = SDL_GetDesktopDisplayMode(0, &mode);
    // Shut video down before asserting: a failed ASSERT returns from the test at once and would
    // leave the subsystem running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(got, 0) << SDL_GetError();
    ASSERT_NE(mode.w, kWidth) << "the display is as wide as the window; nothing to tell apart";

    const auto shot = dataDir / "full.png";
    ASSERT_EQ(Run("--fullscreen --scene EngineDemo --screenshot \"" + shot.string() + "\""), 0) << Output();
    testsupport::Png png;
    ASSERT_TRUE(testsupport::ReadPng(shot, png));
    EXPECT_EQ(png.width, mode.w);
    EXPECT_EQ(png.height, mode.h);
}

}  // namespace
