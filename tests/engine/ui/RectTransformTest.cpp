/*
 * Checks the arithmetic that turns anchors, pivot, position, size and scale into rectangles,
 * mostly through tables of worked placements. World rects are in screen pixels with the origin at
 * the bottom left and y pointing up; local rects are in the element's own unscaled units, measured
 * from its pivot. The tests go from single elements through resizing and parents to canvas scaling
 * and loading from JSON. The setters and the rect readers share the same fields, so several tests
 * write in one form and read back in another.
 */
#include "UiFixture.h"

#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;

namespace {

class RectTransformTest : public testsupport::UiFixture {};

TEST_F(RectTransformTest, PlacementTable) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        float scale;
        Rect world;
    };
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot lands at
    // the anchor point plus the position. For "stretched across" the width is 1920 - 20 = 1900,
    // starting at x = 10, and the bottom edge sits at 540 + 30 = 570.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {860, 490, 200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 1, {1810, 1010, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {0, 0, 1920, 1080}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -40}, 1, {50, 20, 1820, 1040}},
        {"stretched across", {0, .5f}, {1, .5f}, {.5f, 0}, {0, 30}, {-20, 80}, 1, {10, 570, 1900, 80}},
        {"top-left pivot", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {200, 100}, 1, {960, 440, 200, 100}},
        {"scaled about the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 2, {860, 490, 200, 100}},
        {"scaled about a corner", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50}, 2, {960, 540, 200, 100}},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        GameObject* g = MakeBox(canvas, c.name, c.position, c.sizeDelta);
        RectTransform& rt = RectOf(g);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetLocalScale(glm::vec3(c.scale, c.scale, 1));
        ExpectRect(rt.WorldRect(), c.world, c.name);
        const Rect local = rt.rect();
        // The local size leaves the element's own scale out: the box scaled by 2 is 200 wide in
        // the world but 100 here. The corner lies at minus the pivot's share of the size, so a
        // centred pivot gives (-50, -25).
        ExpectRect(local, {-c.pivot.x * local.width, -c.pivot.y * local.height, c.world.width / c.scale,
                           c.world.height / c.scale},
                   std::string(c.name) + " (local)");
        // The system's one-pass layout agrees with the transform's own answer.
        for (const auto& n : ui->Layout())
            if (n.rect == &rt) ExpectRect(n.worldRect, c.world, std::string(c.name) + " (layout)");
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerAndKeepTheOther) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform& rt = RectOf(MakeBox(canvas, "Panel", {0, 0}, {0, 0}));
    rt.SetAnchors({0, 0}, {1, 1});
    // Off centre on both axes, so a setter that splits the size change evenly around the middle
    // would misplace the rect.
    rt.SetPivot({0.25f, 0.75f});
    // The upper-right corner must stay at (1920, 1080), so moving the lower-left one to (10, 20)
    // leaves a size of 1910 x 1060.
    rt.SetOffsetMin({10, 20});
    ExpectRect(rt.WorldRect(), {10, 20, 1910, 1060}, "lower-left moved");
    // Puts the upper-right corner at (1890, 1040). The lower-left stays at (10, 20), which makes
    // the size 1880 x 1020.
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.WorldRect(), {10, 20, 1880, 1020}, "upper-right moved");
    EXPECT_EQ(rt.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt.offsetMax(), glm::vec2(-30, -40));
}

TEST_F(RectTransformTest, ResizingKeepsThePivotInPlace) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot;
        Rect world;
    };
    // A 100 x 100 box whose pivot sits at the canvas centre, resized to 300 x 50.
    const Case cases[] = {
        {{.5f, .5f}, {.5f, .5f}, {0, 0}, {960, 540, 300, 50}},
        {{.5f, .5f}, {.5f, .5f}, {1, 1}, {660, 490, 300, 50}},
        {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {810, 515, 300, 50}},
        {{0, 0}, {1, 1}, {.5f, .5f}, {810, 515, 300, 50}},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    for (const Case& c : cases) {
        RectTransform& rt = RectOf(MakeBox(canvas, "Box", {0, 0}, {100, 100}));
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        // The box may grow only away from its pivot. With the pivot at (1, 1) it extends left and
        // down from (960, 540) to (660, 490). In the stretched case the box spans 2020 x 1180
        // before this call, so the size delta has to turn negative, to (-1620, -1030), to give 300
        // x 50.
        rt.SetSize({300, 50});
        ExpectRect(rt.WorldRect(), c.world, "pivot " + std::to_string(c.pivot.x));
    }
}

TEST_F(RectTransformTest, ChildrenFollowAMovedOrResizedParent) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* parent = MakeBox(canvas, "Parent", {100, 50}, {400, 200});
    RectTransform& child = RectOf(MakeBox(parent, "Child", {10, -10}, {50, 50}));
    child.SetAnchors({0, 1}, {0, 1});
    child.SetPivot({0, 1});
    // The parent is centred at (1060, 590), so its top-left corner is (860, 690). The child's own
    // top-left is 10 further in on each axis, at (870, 680), and its bottom is 50 lower, at 630.
    ExpectRect(child.WorldRect(), {870, 630, 50, 50}, "hangs from the parent's top-left");

    // Moving the parent in world space (as a tween does) keeps the move.
    engine::Transform& base = RectOf(parent);
    base.SetPosition(base.position() + glm::vec3(30, 0, 0));
    EXPECT_EQ(RectOf(parent).anchoredPosition(), glm::vec2(130, 50));
    ExpectRect(child.WorldRect(), {900, 630, 50, 50}, "parent moved");

    // The centre stays at y = 590, so the parent's top rises from 690 to 740, and the child
    // hanging from it rises by the same 50.
    RectOf(parent).SetSize({400, 300});
    ExpectRect(child.WorldRect(), {900, 680, 50, 50}, "parent grew about its centre");
}

TEST_F(RectTransformTest, SettingTheLocalPositionMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* parent = MakeBox(canvas, "Parent", {0, 0}, {400, 200});
    RectTransform& rt = RectOf(MakeBox(parent, "Badge", {0, 0}, {20, 20}));
    rt.SetAnchors({1, 1}, {1, 1});
    engine::Transform& base = rt;
    // Local positions count from the parent's pivot, its centre here, and the top-right corner is
    // at (200, 100) from there. So (150, 80) is (-50, -20) as seen from the anchor.
    base.SetLocalPosition({150, 80, 0});
    EXPECT_EQ(rt.anchoredPosition(), glm::vec2(-50, -20));
    EXPECT_EQ(base.localPosition(), glm::vec3(150, 80, 0));
    // Still measured from the top-right corner when the parent changes.
    RectOf(parent).SetSize({600, 200});
    // The corner has moved out to (300, 100), and the kept offset of (-50, -20) gives (250, 80).
    EXPECT_EQ(base.localPosition(), glm::vec3(250, 80, 0));
}

TEST_F(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int width, height;
        float scale;
    };
    // The scale is the geometric mean of the two size ratios. At 2560 x 1080 they are 4/3 and 1,
    // giving the root of 4/3, about 1.155; at 1080 x 1080 they are 0.5625 and 1, giving 0.75.
    const Case cases[] = {
        {1920, 1080, 1.0f}, {1280, 720, 2.0f / 3.0f}, {3840, 2160, 2.0f}, {2560, 1080, 1.1547005f}, {1080, 1080, 0.75f},
    };
    for (const Case& c : cases) {
        engine::Screen::Set(c.width, c.height);
        GameObject* canvas = MakeCanvas("Canvas");
        RectTransform& box = RectOf(MakeBox(canvas, "Box", {0, 0}, {300, 150}));
        ui->Layout();
        const auto* cv = canvas->GetComponent<engine::Canvas>();
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        ExpectRect(RectOf(canvas).WorldRect(), engine::Canvas::pixelRect(), "canvas fills the screen");
        // Divided by the scale, the canvas measures the screen in reference units: 1280 x 720 at
        // 2/3 is again 1920 x 1080. The rect starts at minus half its size because the pivot is
        // central.
        ExpectRect(RectOf(canvas).rect(), {-c.width / c.scale / 2, -c.height / c.scale / 2, c.width / c.scale, c.height / c.scale},
                   "canvas rect in reference units");
        ExpectRect(box.WorldRect(),
                   {c.width / 2.0f - 150 * c.scale, c.height / 2.0f - 75 * c.scale, 300 * c.scale, 150 * c.scale},
                   "box scaled with the screen");
        engine::Engine::Get().DestroyImmediate(canvas);
    }
}

TEST_F(RectTransformTest, AnExpandingCanvasKeepsTheWholeReferenceRectOnScreen) {
    struct Case {
        int width, height;
        glm::vec2 units;
    };
    // The shorter side sets the scale, so the 1920 x 1080 layout always fits.
    const Case cases[] = {
        {1920, 1080, {1920, 1080}}, {1280, 720, {1920, 1080}}, {1024, 768, {1920, 1440}},
        {2340, 1080, {2340, 1080}}, {1600, 720, {2400, 1080}}, {1080, 1920, {1920, 3413.3333f}},
    };
    for (const Case& c : cases) {
        engine::Screen::Set(c.width, c.height);
        GameObject* canvas = MakeCanvas("Canvas");
        canvas->GetComponent<engine::Canvas>()->screenMatchMode = engine::ScreenMatchMode::Expand;
        ui->Layout();
        // The smaller ratio is the scale, and the other axis gains room. At 1024 x 768 the ratios
        // are 0.533 and 0.711, so the height becomes 768 / 0.533 = 1440 units and the width stays
        // at 1920.
        const Rect r = RectOf(canvas).rect();
        EXPECT_NEAR(r.width, c.units.x, 1e-2f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.height, c.units.y, 1e-2f) << c.width << "x" << c.height;
        ExpectRect(RectOf(canvas).WorldRect(), engine::Canvas::pixelRect(), "canvas fills the screen");
        engine::Engine::Get().DestroyImmediate(canvas);
    }
}

TEST_F(RectTransformTest, LoaderAppliesOffsetsWhateverTheKeyOrder) {
    bool ok = false;
    // Panel's offsets stand before and between its anchors and pivot on purpose. A pivot set after
    // an offset would shift the rect, so the loader has to settle anchors and pivot first.
    const auto built = engine::SceneManager::Instance().BuildFromJson(R"({"objects": [
        {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "rect": {"offsetMax": [-30, -40], "anchorMin": [0, 0], "pivot": [0, 1],
                                       "offsetMin": [10, 20], "anchorMax": [1, 1]}},
            {"name": "Label", "rect": {"anchoredPosition": [5, 6], "sizeDelta": [70, 30], "scale": [2, 2, 1]}}
        ]}]})",
                                                                      "test", nullptr, &ok);
    ASSERT_TRUE(ok);
    // The result lists the root object; the two children are fetched by name below.
    ASSERT_EQ(built.size(), 1u);
    ui->Layout();
    auto* panel = engine::SceneManager::Instance().Find("Panel");
    auto* label = engine::SceneManager::Instance().Find("Label");
    ExpectRect(RectOf(panel).WorldRect(), {10, 20, 1880, 1020}, "panel");
    // Label names no anchors or pivot, so both are central: its middle is at (965, 546), and scale
    // 2 turns 70 x 30 into 140 x 60.
    ExpectRect(RectOf(label).WorldRect(), {965 - 70, 546 - 30, 140, 60}, "label");
}

}  // namespace
