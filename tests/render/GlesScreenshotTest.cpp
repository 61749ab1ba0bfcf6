// The same scripted screenshots (title, shop, stage 1) on desktop OpenGL and on OpenGL ES
// 3.0: windowed scripted runs step fixed frames, so one path repeats exactly and the two paths
// draw the same pictures but for rounding.
#include "render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the game binary three times with the same script, twice on desktop OpenGL and once with
// --gles, and compares the pictures each run leaves in its own directory. The runs happen once in
// the suite setup, which keeps the decoded PNGs in static members for both tests to read. The two
// desktop runs must match byte for byte, while desktop and GLES may differ within small limits.
// The names here are the file stems in the script and also fix the order of the pictures in a
// Shots array.
constexpr std::array<const char*, 3> kShots = {"title", "shop", "stage1"};

// Title with the consent answered, the shop after the cover has left, a moment into stage 1.
std::string Script(const fs::path& out) {
    auto shot = [&](const char* name) { return "screenshot \"" + (out / (std::string(name) + ".png")).string() + "\"\n"; };
    return "pref int tutorial 1\nwait 0.3\nclick AcceptConsent_TitleScreen\nwait 0.5\n" + shot("title") +
           "click PlayButton_TitleScreen\nwait 2.5\nexpect scene Upgrade\n" + shot("shop") +
           "click PlayButton_Upgrade\nwait 1.3\nclick SelectLevel01\nwait 2.5\nexpect scene Level_1\n" + shot("stage1");
}

struct Shots {
    fs::path dir;
    std::array<testsupport::Png, kShots.size()> shots;
};

class GlesScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running at the same time apart; leftovers under the
        // same name are cleared first.
        root = fs::temp_directory_path() / ("jetstride-gles-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Take(desktop, "gl", "");
        Take(desktopAgain, "gl-again", "");
        Take(es, "gles", "--gles");
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static void Take(Shots& run, const char* name, const char* flag) {
        run.dir = root / name;
        fs::create_directories(run.dir);
        // The temporary stream is destroyed at the end of this statement, so the script is flushed
        // and closed before the game opens it.
        std::ofstream(run.dir / "shots.scn") << Script(run.dir);
        const int rc = testsupport::RunApp(
            JETSTRIDE_EXE, std::string(flag) + " --script \"" + (run.dir / "shots.scn").string() + "\"", run.dir);
        ASSERT_EQ(rc, 0) << name << ":\n" << testsupport::ReadText(run.dir / "out.txt");
        for (size_t i = 0; i < kShots.size(); ++i)
            ASSERT_TRUE(testsupport::ReadPng(run.dir / (std::string(kShots[i]) + ".png"), run.shots[i]))
                << name << " " << kShots[i];
    }

    // Mean difference per channel, and the share of pixels off by more than a quarter of the range.
    static void Compare(const testsupport::Png& a, const testsupport::Png& b, double& mean, double& farShare) {
        // The loop indexes both pictures with offsets from the first, so the sizes must agree
        // before it starts.
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        double sum = 0.0;
        size_t far = 0;
        for (size_t p = 0; p < a.rgb.size(); p += 3) {
            // Channel differences of 10, 70 and 0 add 80 to the sum but count as one far pixel,
            // since the worst of them is above 64.
            int worst = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int d = std::abs(static_cast<int>(a.rgb[p + c]) - static_cast<int>(b.rgb[p + c]));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 64) ++far;
        }
        mean = sum / static_cast<double>(a.rgb.size());
        farShare = static_cast<double>(far) / static_cast<double>(a.rgb.size() / 3);
    }

    static inline fs::path root;
    static inline Shots desktop, desktopAgain, es;
};

TEST_F(GlesScreenshotTest, WindowedScriptedRunsRepeatExactly) {
    for (size_t i = 0; i < kShots.size(); ++i)
        EXPECT_TRUE(desktop.shots[i].rgb == desktopAgain.shots[i].rgb) << kShots[i] << " differs between two runs";
}

TEST_F(GlesScreenshotTest, GlesDrawsWhatDesktopGlDraws) {
    // The log proves which renderer ran; without this, a flag that did nothing would let the
    // comparison pass trivially.
    EXPECT_NE(testsupport::ReadText(es.dir / "out.txt").find("renderer: OpenGL ES"), std::string::npos);
    EXPECT_EQ(testsupport::ReadText(desktop.dir / "out.txt").find("renderer: OpenGL ES"), std::string::npos);
    for (size_t i = 0; i < kShots.size(); ++i) {
        double mean = 0.0, farShare = 0.0;
        Compare(desktop.shots[i], es.shots[i], mean, farShare);
        std::printf("%s: mean difference %.4f, pixels far off %.5f%%\n", kShots[i], mean, farShare * 100.0);
        // The mean is in steps of 0 to 255, so the limit is half a step; at most one pixel in a
        // thousand may be far off.
        EXPECT_LT(mean, 0.5) << kShots[i];
        EXPECT_LT(farShare, 0.001) << kShots[i];
    }
}

}  // namespace
