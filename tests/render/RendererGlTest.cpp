/*
 * Draws small scenes with the real renderer into a 320 by 240 window and checks the pixels read
 * back, along with the renderer's draw counters. The window and one renderer are shared by the
 * suite, while the setup of each test makes a new UI system and a camera on a black background. A
 * test typically adds objects, draws a frame and samples points, many of them found by projecting
 * world positions through the camera. Tests about warm-up or uploads make a renderer of their own
 * on the same window, because the shared one may already have done that work.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/AssetFiles.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "render/RenderTestSupport.h"
#include "support/EngineFixture.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::SceneManager;

// Besides the window size, these are the canvas reference resolution and the row length used to
// index the pixels read back.
constexpr int kWidth = 320, kHeight = 240;

// One window for the whole suite; each test builds a scene, draws one frame and reads it back.
class RendererGlTest : public testsupport::EngineFixture {
protected:
    static void SetUpTestSuite() {
        testsupport::ChooseVideoDriver();
        std::string error;
        // Ownership passes from the smart pointer to the static raw pointer, which the suite
        // teardown deletes.
        platform = engine::CreateSdlPlatform("render test", kWidth, kHeight, error).release();
        ASSERT_NE(platform, nullptr) << error;
        engine::Platform::SetCurrent(platform);
        renderer = new engine::Renderer();
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window it was set up with still exists and is
        // current.
        delete renderer;
        engine::Platform::SetCurrent(nullptr);
        delete platform;
    }

    void SetUp() override {
        // If no window could be created the renderer is still null, and the test stops here with a
        // failure instead of crashing in its first draw.
        ASSERT_NE(renderer, nullptr);
        EngineFixture::SetUp();
        engine::MaterialLibrary::Clear();
        ui = std::make_unique<engine::UiSystem>();
        auto* g = SceneManager::Instance().CreateObject("Camera");
        camera = g->AddComponent<engine::Camera>();
        camera->clearFlags = engine::CameraClear::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        // The camera is not rotated and looks along +Z, so a larger z is farther away and an
        // object at the origin is 10 units off.
        g->transform().SetPosition({0, 0, -10});
    }
    void TearDown() override {
        // The UI system is released last, so it is still there while the base fixture tears down.
        EngineFixture::TearDown();
        ui.reset();
    }

    // Unlit is the default so that the expected pixel is the plain colour, whatever the lights.
    // The component is returned so that a test can go on to scale, turn or texture the object.
    MeshRenderer* Add(const std::string& mesh, const glm::vec3& at, const glm::vec4& color, bool unlit = true) {
        auto* g = SceneManager::Instance().CreateObject(mesh);
        g->transform().SetPosition(at);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        r->unlit = unlit;
        return r;
    }
    // A canvas whose units are screen pixels.
    GameObject* Canvas(int order = 0) {
        auto* g = SceneManager::Instance().CreateObject("Canvas", nullptr, true);
        auto* c = g->AddComponent<engine::Canvas>();
        c->referenceResolution = {kWidth, kHeight};
        c->sortingOrder = order;
        return g;
    }
    // Both anchors sit on the parent's bottom-left corner, so the position counts from there and
    // the size delta is the size itself. On a pixel canvas, centre {60, 60} with size {80, 80}
    // covers x and y from 20 to 100.
    GameObject* Element(GameObject* parent, glm::vec2 centre, glm::vec2 size) {
        auto* g = SceneManager::Instance().CreateObject("Element", &parent->transform(), true);
        // The cast to a reference throws if the object has a plain transform; the true passed to
        // CreateObject is what asks for a rectangle.
        auto& rt = dynamic_cast<engine::RectTransform&>(g->transform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(centre);
        rt.SetSizeDelta(size);
        return g;
    }

    // The frame is read back straight after drawing. A failed assertion here leaves only this
    // helper, so the calling test goes on and can still put back global state such as the asset
    // roots.
    void Draw() {
        renderer->DrawFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        // At uses kWidth as the row length, so a read-back of another size would make it sample
        // the wrong pixels.
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // x, y from the bottom-left corner.
    glm::vec3 At(int x, int y) const {
        // Four bytes per pixel with the bottom row first: (2, 2) starts at (2 * 320 + 2) * 4 =
        // 2568. Alpha is skipped, and the coordinates must lie inside the window.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
    }
    // The tolerance is a distance in colour space over the three channels together; 0.02 is about
    // 5 steps of 255 if one channel alone is off.
    static void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tolerance, const char* what) {
        EXPECT_LT(glm::length(got - want), tolerance)
            << what << ": got " << got.r << " " << got.g << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
    }

    static inline engine::Platform* platform = nullptr;
    static inline engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::UiSystem> ui;
    engine::Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
};

// The corner pixel shows the camera's background, and the count of one shows that clearing to a
// solid colour is not counted as a draw call.
TEST_F(RendererGlTest, AnUnlitCubeCoversTheCentreInOneDrawCall) {
    Add("cube", {0, 0, 0}, {1, 0, 0, 1});
    Draw();
    ExpectNear(At(kWidth / 2, kHeight / 2), {1, 0, 0}, 0.02f, "centre");
    ExpectNear(At(2, 2), {0, 0, 0}, 0.02f, "corner");
    EXPECT_EQ(engine::Renderer::stats().drawCalls, 1);
    EXPECT_EQ(engine::Renderer::stats().instances, 1);
}

TEST_F(RendererGlTest, RightIsRightAndUpIsUp) {
    Add("cube", {3, 0, 0}, {1, 0, 0, 1});
    Add("cube", {0, 2.5f, 0}, {0, 1, 0, 1});
    Draw();
    const glm::vec3 right = camera->WorldToScreenPoint({3, 0, 0});
    const glm::vec3 up = camera->WorldToScreenPoint({0, 2.5f, 0});
    ExpectNear(At(static_cast<int>(right.x), static_cast<int>(right.y)), {1, 0, 0}, 0.02f, "right cube");
    ExpectNear(At(static_cast<int>(up.x), static_cast<int>(up.y)), {0, 1, 0}, 0.02f, "upper cube");
    // The colour checks above would also pass if the projection and the picture were mirrored in
    // the same way; comparing with the middle of the screen rules that out.
    EXPECT_GT(right.x, kWidth / 2.0f);
    EXPECT_GT(up.y, kHeight / 2.0f);
}

TEST_F(RendererGlTest, ADeactivatedObjectIsNotDrawn) {
    Add("sphere", {0, 0, 0}, {1, 1, 1, 1})->gameObject()->SetActive(false);
    Draw();
    ExpectNear(At(kWidth / 2, kHeight / 2), {0, 0, 0}, 0.02f, "centre");
    // A count of zero shows that the object is left out of the frame, not drawn and then hidden.
    EXPECT_EQ(engine::Renderer::stats().drawCalls, 0);
}

TEST_F(RendererGlTest, BacksAreCulledAndMirroredObjectsStillShowTheirFronts) {
    // A quad faces -Z, towards the camera; turned round it shows its back.
    Add("quad", {-2, 0, 0}, {1, 1, 1, 1})->transform()->SetLocalScale({2, 2, 2});
    auto* back = Add("quad", {2, 0, 0}, {1, 1, 1, 1});
    back->transform()->SetEulerAngles({0, 180, 0});
    back->transform()->SetLocalScale({2, 2, 2});
    // With the wrong faces culled the small cube inside would show through.
    Add("cube", {0, -2.5f, 0}, {0, 0, 1, 1})->transform()->SetLocalScale({-1.5f, 1, 1});
    // This cube lies wholly inside the blue one, whose negative x scale reverses the winding of
    // its triangles. Were the blue front at z -0.5 culled, the green front at -0.25 would be
    // nearer than the blue back at 0.5 and win the depth test.
    Add("cube", {0, -2.5f, 0}, {0, 1, 0, 1})->transform()->SetLocalScale(glm::vec3(0.5f));
    Draw();
    const auto px = [&](const glm::vec3& world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    ExpectNear(px({-2, 0, 0}), {1, 1, 1}, 0.02f, "front of the quad");
    ExpectNear(px({2, 0, 0}), {0, 0, 0}, 0.02f, "back of the quad");
    // The point is the middle of the blue cube's front face, half a unit nearer to the camera than
    // its centre.
    ExpectNear(px({0, -2.5f, -0.5f}), {0, 0, 1}, 0.02f, "mirrored cube");
}

// The boxes form 10 rows of 40: number 41 lands in column 1 of row 1, at x -7.6 and y -2.4. Mesh,
// colour and lighting make 84 different combinations, so the budget of 150 holds even with one
// call for each combination, but not with one call per box once more than 150 are in view.
TEST_F(RendererGlTest, ALevelOfBoxesStaysUnderTheDrawCallBudget) {
    for (int i = 0; i < 400; ++i) {
        const glm::vec4 color(static_cast<float>(i % 7) / 7.0f, static_cast<float>(i % 5) / 5.0f, 0.5f, 1.0f);
        Add(i % 10 == 0 ? "cylinder" : "cube", {(i % 40) * 0.4f - 8.0f, (i / 40) * 0.6f - 3.0f, 6.0f}, color, i % 3 == 0)
            ->transform()
            ->SetLocalScale(glm::vec3(0.3f));
    }
    Draw();
    const auto& s = engine::Renderer::stats();
    // Each box must be counted once, either as drawn or as culled, so none can go missing
    // unnoticed.
    EXPECT_EQ(s.instances + s.culled, 400);
    EXPECT_GT(s.instances, 0);
    EXPECT_LE(s.drawCalls, 150);
    // With no sky, UI or particles in the scene, the mesh batches must account for the whole draw
    // count.
    EXPECT_EQ(s.drawCalls, s.meshBatches);
}

TEST_F(RendererGlTest, TexturesAreUprightOnScreen) {
    // A 2 x 2 picture: red over blue.
    const auto root = dataDir / "assets";
    std::filesystem::create_directories(root / "Textures");
    // Four bytes per pixel, top row first: two red pixels, then two blue ones.
    const uint8_t png[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ASSERT_TRUE(stbi_write_png((root / "Textures/RedOverBlue.png").c_str(), 2, 2, 4, png, 8));
    // The asset roots are global. They are saved here and put back right after the draw, before
    // the checks, so that later tests find their usual files.
    auto roots = engine::AssetFiles::roots();
    engine::AssetFiles::SetRoots({root});
    MeshRenderer* q = Add("quad", {0, 0, 0}, {1, 1, 1, 1});
    q->texture = "Textures/RedOverBlue.png";
    q->transform()->SetLocalScale({6, 6, 1});
    Draw();
    engine::AssetFiles::SetRoots(roots);
    // The quad reaches from y -3 to 3, so these points lie well away from the middle, where linear
    // filtering would mix red and blue.
    const glm::vec3 top = camera->WorldToScreenPoint({0, 2, 0});
    const glm::vec3 bottom = camera->WorldToScreenPoint({0, -2, 0});
    ExpectNear(At(static_cast<int>(top.x), static_cast<int>(top.y)), {1, 0, 0}, 0.05f, "upper half");
    ExpectNear(At(static_cast<int>(bottom.x), static_cast<int>(bottom.y)), {0, 0, 1}, 0.05f, "lower half");
}

TEST_F(RendererGlTest, AFarTexturedQuadShowsItsTextureFromTheSmallMipLevels) {
    // 64 x 64 texels on a few pixels: sampled from the small levels, which must all be there.
    const auto root = dataDir / "assets";
    std::filesystem::create_directories(root / "Textures");
    std::vector<uint8_t> png(64 * 64 * 4);
    // Only the green and alpha bytes are set; the vector starts out zeroed, so red and blue stay
    // 0.
    for (size_t i = 0; i < png.size(); i += 4) png[i + 1] = png[i + 3] = 255;
    ASSERT_TRUE(stbi_write_png((root / "Textures/Green.png").c_str(), 64, 64, 4, png.data(), 64 * 4));
    auto roots = engine::AssetFiles::roots();
    engine::AssetFiles::SetRoots({root});
    MeshRenderer* q = Add("quad", {0, 0, 0}, {1, 1, 1, 1});
    q->texture = "Textures/Green.png";
    // A quarter of a unit at a distance of 10 is far fewer pixels than 64 texels. In OpenGL a
    // texture whose mip chain is incomplete samples as black, which the check for green at the
    // centre would catch.
    q->transform()->SetLocalScale({0.25f, 0.25f, 1});
    Draw();
    engine::AssetFiles::SetRoots(roots);
    ExpectNear(At(kWidth / 2, kHeight / 2), {0, 1, 0}, 0.05f, "centre");
}

TEST_F(RendererGlTest, TheWarmUpDrawsTouchNoPixelAndCountNoDrawCall) {
    // No camera, as on a title screen: nothing repaints what the warm-up might leave.
    camera->gameObject()->SetActive(false);
    // The shared renderer may have passed its warm-up in earlier tests, so a new one is needed to
    // start counting frames from zero.
    engine::Renderer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(error)) << error;
    std::vector<uint8_t> first;
    // The loop covers the frames before the warm-up, its steps and one frame more, so a trace left
    // by the last step would still be seen.
    for (int frame = 0; frame < engine::Renderer::kWarmUpAfterFrames + engine::Renderer::kWarmUpSteps + 1; ++frame) {
        platform->BeginDraw();
        fresh.DrawFrame();
        EXPECT_EQ(engine::Renderer::stats().drawCalls, 0) << "frame " << frame;
        int w = 0, h = 0;
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        // The first frame is the reference rather than plain black, so the test does not depend on
        // what the window held before.
        if (frame == 0) first = pixels;
        EXPECT_TRUE(pixels == first) << "frame " << frame << " differs from the first";
    }
}

// Small shapes and glyphs of both faces ride along in one draw call; a sprite with another
// texture than the call's earlier sprite starts a new one, and so does the first glyph after a
// shape of a tenth of the screen (the red box). Later elements still cover earlier ones.
TEST_F(RendererGlTest, UiQuadsShareDrawCallsAndKeepThePaintersOrder) {
    const auto root = dataDir / "assets";
    std::filesystem::create_directories(root / "Textures");
    const uint8_t green[] = {0, 255, 0, 255}, yellow[] = {255, 255, 0, 255};
    ASSERT_TRUE(stbi_write_png((root / "Textures/UiGreen.png").c_str(), 1, 1, 4, green, 4));
    ASSERT_TRUE(stbi_write_png((root / "Textures/UiYellow.png").c_str(), 1, 1, 4, yellow, 4));
    auto roots = engine::AssetFiles::roots();
    auto withTextures = roots;
    // The test's directory is searched along with the usual roots, so that assets other than the
    // two pictures can still be found.
    withTextures.insert(withTextures.begin(), root);
    engine::AssetFiles::SetRoots(withTextures);

    auto* canvas = Canvas();
    auto plain = [&](glm::vec2 at, glm::vec2 size, glm::vec4 color) {
        Element(canvas, at, size)->AddComponent<engine::Image>()->color = color;
    };
    auto sprite = [&](glm::vec2 at, glm::vec2 size, const char* path) {
        Element(canvas, at, size)->AddComponent<engine::Image>()->sprite = path;
    };
    auto text = [&](glm::vec2 at, bool bold) {
        auto* t = Element(canvas, at, {140, 70})->AddComponent<engine::Text>();
        t->text = "HHHH";
        t->fontSize = 48;
        t->bold = bold;
    };
    // The red box covers 140 * 80 = 11200 of 76800 pixels, more than a tenth, so the first glyph
    // after it opens the second call. That call takes both texts, the green sprites and the blue
    // box. The yellow sprite needs another texture and opens the third, which the last box joins.
    plain({80, 180}, {140, 80}, {1, 0, 0, 1});
    text({80, 180}, false);
    text({240, 180}, true);
    sprite({60, 60}, {80, 80}, "Textures/UiGreen.png");
    plain({100, 60}, {30, 30}, {0, 0, 1, 1});
    sprite({160, 60}, {40, 40}, "Textures/UiGreen.png");
    sprite({240, 60}, {80, 80}, "Textures/UiYellow.png");
    plain({260, 60}, {20, 20}, {1, 0, 1, 1});
    Draw();
    engine::AssetFiles::SetRoots(roots);

    EXPECT_EQ(engine::Renderer::stats().uiDrawCalls, 3);
    // The sample points avoid overlaps: x 35 is in the green sprite (20 to 100) but left of the
    // blue box (85 to 115), and x 215 is in the yellow one (200 to 280) but left of the box on it
    // (250 to 270).
    ExpectNear(At(35, 60), {0, 1, 0}, 0.02f, "first sprite");
    ExpectNear(At(100, 60), {0, 0, 1}, 0.02f, "a shape over it");
    ExpectNear(At(160, 60), {0, 1, 0}, 0.02f, "the same sprite again");
    ExpectNear(At(215, 60), {1, 1, 0}, 0.02f, "another sprite");
    ExpectNear(At(260, 60), {1, 0, 1}, 0.02f, "a shape over that");
    // Where strokes fall depends on the font, so pixels are counted instead of sampled at fixed
    // points. The red box ends at x 150 and the bold text's rectangle starts at 170, so x 150
    // separates the two texts.
    int onRed = 0, red = 0, onBlack = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 20; x < 300; ++x) {
            const glm::vec3 c = At(x, y);
            const bool white = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            if (x < 150) {
                onRed += white;
                red += c.r > 0.9f && c.g < 0.1f;
            } else {
                onBlack += white;
            }
        }
    EXPECT_GT(onRed, 100) << "regular glyphs over the box";
    EXPECT_GT(red, 1000) << "the box under them";
    EXPECT_GT(onBlack, 100) << "bold glyphs";
}

// A large shape after glyphs goes to a call of its own (the cheaper program) and glyphs after it
// to the next, in painter's order: the overlay hides the text under it, the text over it shows.
TEST_F(RendererGlTest, ALargeShapeBetweenTextsSplitsTheCallsInPaintersOrder) {
    auto* canvas = Canvas();
    auto text = [&](glm::vec2 at) {
        auto* t = Element(canvas, at, {140, 70})->AddComponent<engine::Text>();
        t->text = "HHHH";
        t->fontSize = 48;
    };
    text({80, 180});
    text({80, 60});
    // Over the first two texts, under the third; the small box after it rides with the glyphs.
    Element(canvas, {80, 120}, {160, 240})->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    // This text has the same place as the second one, now covered, so white found there after the
    // overlay must come from this one.
    text({80, 60});
    Element(canvas, {240, 60}, {20, 20})->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    Draw();

    // The first two texts make one call, the overlay of 160 by 240 pixels, half the screen, the
    // next, and the last text with the small box the third.
    EXPECT_EQ(engine::Renderer::stats().uiDrawCalls, 3);
    // The upper text's rectangle spans y 145 to 215 and the lower ones 25 to 95, so y 120
    // separates hidden text from visible text.
    int whiteTop = 0, whiteBottom = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 160; ++x) {
            const glm::vec3 c = At(x, y);
            const bool white = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            (y > 120 ? whiteTop : whiteBottom) += white;
        }
    EXPECT_EQ(whiteTop, 0) << "the text under the overlay shows through";
    EXPECT_GT(whiteBottom, 100) << "the text over the overlay is hidden";
    ExpectNear(At(80, 200), {0, 0, 1}, 0.02f, "overlay");
    ExpectNear(At(240, 60), {1, 0, 0}, 0.02f, "small box after the text");
}

// Both faces share one atlas: the same word in each, in one call, shows each face's glyphs
// (bold strokes cover more), large and small enough to read the atlas' smaller mip levels.
TEST_F(RendererGlTest, EachFaceDrawsItsOwnGlyphsFromTheSharedAtlas) {
    auto* canvas = Canvas();
    const float sizes[] = {14.0f, 48.0f};  // bottom row, top row
    for (int row = 0; row < 2; ++row)
        for (const bool bold : {false, true}) {
            auto* t = Element(canvas, {bold ? 240.0f : 80.0f, row ? 180.0f : 60.0f}, {150, 100})
                          ->AddComponent<engine::Text>();
            t->text = "HHHH";
            t->fontSize = sizes[row];
            t->bold = bold;
        }
    Draw();
    EXPECT_EQ(engine::Renderer::stats().uiDrawCalls, 1);
    // The text is white on black, so summing red measures how much the strokes cover. The first
    // index is the row, the second is 1 for the bold half on the right.
    double ink[2][2] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ink[y >= 120][x >= 160] += At(x, y).r;
    for (int row = 0; row < 2; ++row) {
        // The lower limit grows with the font size: 56 for size 14 and 192 for size 48. If both
        // faces drew the same glyphs, their sums would be equal and the 15 percent margin for bold
        // would fail.
        EXPECT_GT(ink[row][0], sizes[row] * 4.0) << "regular, size " << sizes[row];
        EXPECT_GT(ink[row][1], ink[row][0] * 1.15) << "bold, size " << sizes[row];
    }
}

// A face first needed after the other was uploaded goes into its own half: the text drawn before
// looks the same, the new one shows.
TEST_F(RendererGlTest, AFaceAddedLaterKeepsTheOtherFacesGlyphs) {
    // The two texts stand in separate halves of the window, x 165 to 315 and x 5 to 155, so each
    // sum measures one face alone.
    auto ink = [&](bool right) {
        double sum = 0.0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = right ? 160 : 0; x < (right ? kWidth : 160); ++x) sum += At(x, y).r;
        return sum;
    };
    // Both orders are tried, since either face may be the first one a scene needs.
    for (const bool boldFirst : {true, false}) {
        SCOPED_TRACE(boldFirst ? "bold first" : "regular first");
        // The shared renderer may already hold both faces from earlier tests; a new one starts
        // without an atlas, which the two assertions after the first frame rely on.
        engine::Renderer fresh;
        std::string error;
        ASSERT_TRUE(fresh.Init(error)) << error;
        auto* canvas = Canvas();
        auto text = [&](float x, bool bold) {
            auto* t = Element(canvas, {x, 120}, {150, 100})->AddComponent<engine::Text>();
            t->text = "HHHH";
            t->fontSize = 30;
            t->bold = bold;
        };
        text(240, boldFirst);
        fresh.DrawFrame();
        ASSERT_TRUE(fresh.ui().HasAtlas(boldFirst));
        ASSERT_FALSE(fresh.ui().HasAtlas(!boldFirst));
        int w = 0, h = 0;
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        const double before = ink(true);
        text(80, !boldFirst);
        fresh.DrawFrame();
        ASSERT_TRUE(platform->ReadPixels(pixels, w, h));
        // Exact equality is meant: the same pixels added in the same order give the same sum, so
        // any change to the first face's glyphs shows up.
        EXPECT_EQ(ink(true), before);
        EXPECT_GT(ink(false), 100.0);
        // The scene lives on into the second pass, so this canvas is switched off or its texts
        // would be drawn there too.
        canvas->SetActive(false);
    }
}

TEST_F(RendererGlTest, ABuiltSceneHasItsTexturesAndFontUploadedBeforeItsFirstFrame) {
    const auto root = dataDir / "assets";
    std::filesystem::create_directories(root / "Textures");
    std::filesystem::create_directories(root / "scenes");
    const uint8_t px[] = {10, 20, 30, 255};
    for (const char* name : {"Textures/OnQuad.png", "Textures/OnHiddenQuad.png", "Textures/OnImage.png"})
        ASSERT_TRUE(stbi_write_png((root / name).c_str(), 1, 1, 4, px, 4));
    // The scene holds a texture on a visible quad, one on an inactive quad and one on an image,
    // plus a label in bold alone. The temporary stream closes the file at the end of the
    // statement, before the scene is loaded.
    std::ofstream(root / "scenes/Preloaded.json") << R"({"objects": [
        {"name": "Quad", "components": [{"type": "MeshRenderer", "mesh": "quad", "texture": "Textures/OnQuad.png"}]},
        {"name": "Hidden", "active": false,
         "components": [{"type": "MeshRenderer", "mesh": "quad", "texture": "Textures/OnHiddenQuad.png"}]},
        {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Icon", "rect": {}, "components": [{"type": "Image", "sprite": "Textures/OnImage.png"}]},
            {"name": "Label", "rect": {}, "components": [{"type": "Text", "text": "9", "bold": true}]}]}]})";
    const auto roots = engine::AssetFiles::roots();
    auto withScene = roots;
    withScene.insert(withScene.begin(), root);
    engine::AssetFiles::SetRoots(withScene);
    engine::RenderSystem render;
    // The system must be registered before the load to take part in it. It is a local variable, so
    // it is removed again before any assertion can leave the test and let the engine keep a
    // dangling pointer.
    engine::Engine::Get().AddSystem(&render);
    const bool loaded = SceneManager::Instance().LoadSceneNow("Preloaded");
    engine::Engine::Get().RemoveSystem(&render);
    engine::AssetFiles::SetRoots(roots);
    // The result is checked only now so that a failed load still gets the clean-up above.
    ASSERT_TRUE(loaded);
    // Nothing has been drawn yet.
    ASSERT_NE(render.renderer(), nullptr);
    for (const char* name : {"Textures/OnQuad.png", "Textures/OnHiddenQuad.png", "Textures/OnImage.png"})
        EXPECT_TRUE(render.renderer()->textures().Has(name)) << name;
    EXPECT_TRUE(render.renderer()->ui().HasAtlas(true));
    // Nothing in the scene uses the regular face, so its glyphs must not have been uploaded:
    // preloading follows what the scene contains.
    EXPECT_FALSE(render.renderer()->ui().HasAtlas(false));
}

TEST_F(RendererGlTest, TheLightBrightensWhatItFaces) {
    auto* settings = SceneManager::Instance().CreateObject("Env")->AddComponent<engine::RenderSettings>();
    settings->ambientColor = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
    auto* sun = SceneManager::Instance().CreateObject("Sun")->AddComponent<engine::Light>();
    sun->color = glm::vec4(1.0f);
    sun->intensity = 0.6f;
    // The light travels along +Z: it hits the faces turned towards the camera.
    Add("cube", {-2, 0, 0}, {1, 1, 1, 1}, false)->transform()->SetLocalScale(glm::vec3(2.0f));
    Draw();
    // With a scale of 2 the cube's front face is at z -1. Neither cube nor camera moves between
    // the two draws, so one screen point serves for both.
    const glm::vec3 s = camera->WorldToScreenPoint({-2, 0, -1});
    const float lit = At(static_cast<int>(s.x), static_cast<int>(s.y)).r;
    // Half a turn sends the light along -Z, onto the faces turned away from the camera, leaving
    // the sampled face with ambient light alone.
    sun->transform()->SetEulerAngles({0, 180, 0});
    Draw();
    const float away = At(static_cast<int>(s.x), static_cast<int>(s.y)).r;
    // Side faces get most of the ambient colour (all of it from straight above).
    EXPECT_NEAR(lit, 0.16f + 0.6f, 0.05f);
    EXPECT_NEAR(away, 0.16f, 0.05f);
}

// The camera is at z -10, so the near cube's front at -0.5 is 9.5 away, before the fog starts at
// 15. The far cube's front at 27 is 37 away, past the end at 30, and must be pure fog colour. Both
// cubes are unlit, so fog applies without lighting too.
TEST_F(RendererGlTest, FogFadesFarSurfacesIntoTheFogColour) {
    auto* settings = SceneManager::Instance().CreateObject("Env")->AddComponent<engine::RenderSettings>();
    settings->fog = true;
    settings->fogColor = {0, 1, 0, 1};
    settings->fogStartDistance = 15.0f;
    settings->fogEndDistance = 30.0f;
    Add("cube", {-3, 0, 0}, {1, 0, 0, 1});
    Add("cube", {6, 0, 30}, {1, 0, 0, 1})->transform()->SetLocalScale(glm::vec3(6.0f));
    Draw();
    const glm::vec3 nearS = camera->WorldToScreenPoint({-3, 0, 0});
    const glm::vec3 farS = camera->WorldToScreenPoint({6, 0, 27});
    ExpectNear(At(static_cast<int>(nearS.x), static_cast<int>(nearS.y)), {1, 0, 0}, 0.02f, "near cube");
    ExpectNear(At(static_cast<int>(farS.x), static_cast<int>(farS.y)), {0, 1, 0}, 0.05f, "far cube");
}

TEST_F(RendererGlTest, SkyGradientRunsFromBottomToTop) {
    camera->clearFlags = engine::CameraClear::Sky;
    camera->skyTopColor = {0, 0, 1, 1};
    camera->skyBottomColor = {1, 1, 0, 1};
    Draw();
    // The outermost rows are sampled, where the gradient comes closest to its end colours.
    ExpectNear(At(kWidth / 2, kHeight - 1), {0, 0, 1}, 0.05f, "top");
    ExpectNear(At(kWidth / 2, 0), {1, 1, 0}, 0.05f, "bottom");
    // The sky counts as one draw call, unlike clearing to a solid colour, which counts as none.
    EXPECT_EQ(engine::Renderer::stats().drawCalls, 1);
}

TEST_F(RendererGlTest, BlendedObjectsShowWhatIsBehind) {
    Add("cube", {0, 0, 5}, {1, 0, 0, 1})->transform()->SetLocalScale(glm::vec3(3.0f));
    // Half blue over red gives {0.5, 0, 0.5}. If this nearer cube were drawn first and wrote
    // depth, the red one would be rejected and the result would be {0, 0, 0.5}.
    Add("cube", {0, 0, 0}, {0, 0, 1, 0.5f});
    Draw();
    ExpectNear(At(kWidth / 2, kHeight / 2), {0.5f, 0, 0.5f}, 0.03f, "blend");
}

TEST_F(RendererGlTest, ImageShapesHaveSoftEdges) {
    auto* canvas = Canvas();
    auto* circle = Element(canvas, {60, 120}, {100, 100})->AddComponent<engine::Image>();
    circle->shape = engine::ImageShape::Circle;
    auto* bar = Element(canvas, {230, 120}, {120, 40})->AddComponent<engine::Image>();
    bar->shape = engine::ImageShape::RoundedBox;
    bar->cornerRadius = 20;
    bar->fillAmount = 0.5f;
    bar->color = {0, 1, 0, 1};
    Draw();
    ExpectNear(At(60, 120), {1, 1, 1}, 0.02f, "circle centre");
    // The circle has radius 50 around (60, 120). This point is 45 off in both directions, about 64
    // from the centre, so it is outside the circle but inside the square from 10 to 110.
    ExpectNear(At(15, 75), {0, 0, 0}, 0.02f, "outside the circle, inside its rect");
    ExpectNear(At(60, 168), {1, 1, 1}, 0.05f, "inside the circle's top");
    // The bar spans x 170 to 290 and is half filled from the left, so the fill ends at 230,
    // between the two sample points.
    ExpectNear(At(200, 120), {0, 1, 0}, 0.02f, "filled part");
    ExpectNear(At(260, 120), {0, 0, 0}, 0.02f, "unfilled part");
    // The corner's arc has its centre at (190, 120) and radius 20; this point is about 27 away
    // from it, so it must stay black.
    ExpectNear(At(171, 101), {0, 0, 0}, 0.02f, "rounded corner");
    // Anti-aliased: pixels on the circle's rim are between the two colours.
    int partial = 0;
    for (int y = 70; y < 170; ++y)
        for (int x = 10; x < 110; ++x) partial += At(x, y).r > 0.1f && At(x, y).r < 0.9f;
    // The rim is about 314 pixels long, so 40 is a loose limit that a hard edge, with no values in
    // between, still fails.
    EXPECT_GT(partial, 40);
    EXPECT_EQ(engine::Renderer::stats().uiDrawCalls, 1);
}

TEST_F(RendererGlTest, CanvasGroupsFadeAndSortingOrderStacks) {
    auto* low = Canvas(5);
    auto* high = Canvas(7);
    auto* faded = Element(low, {80, 120}, {100, 100});
    faded->AddComponent<engine::CanvasGroup>()->alphaValue = 0.5f;
    faded->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    Element(high, {240, 120}, {100, 100})->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    // The green element is made after the blue one in the same place but on the canvas with the
    // lower order, so blue must still end up on top.
    Element(low, {240, 120}, {100, 100})->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
    Draw();
    ExpectNear(At(80, 120), {0.5f, 0, 0}, 0.03f, "half faded");
    ExpectNear(At(240, 120), {0, 0, 1}, 0.02f, "higher order on top");
}

TEST_F(RendererGlTest, TextDrawsGlyphsInItsRect) {
    auto* canvas = Canvas();
    auto* text = Element(canvas, {160, 120}, {300, 80})->AddComponent<engine::Text>();
    text->text = "HHHH";
    text->fontSize = 60;
    Draw();
    int lit = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // These limits are the text's rectangle: 300 by 80 around (160, 120). A bright pixel
            // beyond them means that a glyph spilled out or was misplaced.
            const bool in = x >= 10 && x < 310 && y >= 80 && y < 160;
            const bool on = At(x, y).r > 0.5f;
            lit += in && on;
            outside += !in && on;
        }
    EXPECT_GT(lit, 500);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererGlTest, UiIsDrawnOverTheScene) {
    Add("cube", {0, 0, 0}, {1, 0, 0, 1})->transform()->SetLocalScale(glm::vec3(4.0f));
    // The image covers y 100 to 140, so the sample at y 150 is just above it and must still show
    // the cube.
    Element(Canvas(), {160, 120}, {40, 40})->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
    Draw();
    ExpectNear(At(160, 120), {0, 0, 1}, 0.02f, "image");
    ExpectNear(At(160, 150), {1, 0, 0}, 0.02f, "cube around it");
}

// With no emission over time, Emit(1) makes the one particle. Equal lower and upper bounds take
// chance out of its speed, size and lifetime, so it stays at the origin and outlives the frame.
TEST_F(RendererGlTest, ParticlesAreSoftDotsFacingTheCamera) {
    auto* ps = SceneManager::Instance().CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
    ps->rateOverTime = 0.0f;
    ps->startSpeed = {0.0f, 0.0f};
    ps->startSize = {4.0f, 4.0f};
    ps->lifetime = {10.0f, 10.0f};
    ps->startColor = ps->endColor = {1, 1, 1, 1};
    ps->Emit(1);
    Frames(1);
    Draw();
    const float centre = At(kWidth / 2, kHeight / 2).r;
    // A size of 4 means a radius of 2, so 1.7 is at 85 percent of it. A hard-edged disc would be
    // as bright there as in the middle; a soft dot must have faded below half.
    const glm::vec3 rim = camera->WorldToScreenPoint({1.7f, 0, 0});
    const float edge = At(static_cast<int>(rim.x), kHeight / 2).r;
    EXPECT_GT(centre, 0.9f);
    EXPECT_LT(edge, centre * 0.5f);
    EXPECT_EQ(engine::Renderer::stats().particles, 1);
}

}  // namespace
