#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "render/RenderTestSupport.h"
#include "support/EngineFixture.h"

#include <stb_image.h>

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

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // Mean colour of a rectangle given in screen pixels from the bottom-left corner.
    glm::vec3 Mean(const engine::Rect& r) const {
        glm::dvec3 sum(0.0);
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x) {
                const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
                sum += glm::dvec3(rgb[i], rgb[i + 1], rgb[i + 2]);
                ++n;
            }
        return n ? glm::vec3(sum / static_cast<double>(n)) : glm::vec3(-1.0f);
    }
    // Mean absolute difference of a rectangle against another picture.
    double Difference(const Png& other, const engine::Rect& r) const {
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                for (int c = 0; c < 3; ++c, ++n) {
                    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
                                     static_cast<size_t>(c);
                    sum += std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
                }
        return n ? sum / n : 0.0;
    }
};

bool ReadPng(const std::filesystem::path& file, Png& out) {
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(file.c_str(), &out.width, &out.height, &channels, 3),
                                                    stbi_image_free);
    if (!data) return false;
    out.rgb.assign(data.get(), data.get() + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
    return true;
}

// Runs the game binary with a window; returns its exit code.
int RunApp(const std::string& args, const std::filesystem::path& dir) {
    testsupport::ChooseVideoDriver();
    const std::string cmd = std::string("\"") + JETSTRIDE_EXE + "\" --seed 1 --data-dir \"" + (dir / "data").string() +
                            "\" " + args + " >\"" + (dir / "out.txt").string() + "\" 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lays the demo scene out for the window size, headless, to find where things are drawn.
class ScreenshotTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::Set(kWidth, kHeight);
        ui = std::make_unique<engine::UiSystem>();
        ASSERT_TRUE(engine::SceneManager::Instance().LoadSceneNow("EngineDemo"));
        for (const engine::UiNode& n : ui->Layout()) rects[n.rect->gameObject()->name] = n.worldRect;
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
        const engine::Rect sky{kWidth - 140.0f, kHeight - 60.0f, 120.0f, 40.0f};
        for (const auto& [name, r] : rects) {
            const bool overlaps = r.x < sky.x + sky.width && sky.x < r.x + r.width && r.y < sky.y + sky.height &&
                                  sky.y < r.y + r.height;
            EXPECT_FALSE(overlaps && name != "Canvas") << name << " covers the sky patch";
        }
        return sky;
    }

    std::unique_ptr<engine::UiSystem> ui;
    std::map<std::string, engine::Rect> rects;
};

TEST_F(ScreenshotTest, TheDemoSceneIsDrawn) {
    const auto shot = dataDir / "demo.png";
    ASSERT_EQ(RunApp("--scene EngineDemo --screenshot \"" + shot.string() + "\"", dataDir), 0) << ReadText(dataDir / "out.txt");
    Png png;
    ASSERT_TRUE(ReadPng(shot, png));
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
    std::ofstream(script) << "wait 0.2\nscreenshot \"" << before.string() << "\"\nwait 0.1\nclick DemoButton\nwait 0.2\n"
                          << "expect text ClickLabel \"Clicked (1)\"\nscreenshot \"" << after.string() << "\"\nwait 0.1\n";
    ASSERT_EQ(RunApp("--scene EngineDemo --script \"" + script.string() + "\"", dataDir), 0) << ReadText(dataDir / "out.txt");
    Png a, b;
    ASSERT_TRUE(ReadPng(before, a));
    ASSERT_TRUE(ReadPng(after, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_GT(a.Difference(b, rects["ClickLabel"]), 2.0);
    EXPECT_LT(a.Difference(b, SkyPatch()), 1.0);
}

}  // namespace
