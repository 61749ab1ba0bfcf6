/*
 * Checks the camera's projection, its choice of main camera, its draw order and its layer mask.
 * Most tests place a camera, project world points to pixels and compare them with positions worked
 * out by hand; one goes the other way, from a pixel back to a ray. The pixel values depend on the
 * static screen size, which the fixture fixes at 1600 by 900 and sets to 1920 by 1080 afterwards.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Camera;

class CameraTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Gives a 16:9 aspect and a centre at (800, 450), the numbers the tests below rely on.
        engine::Screen::Set(1600, 900);
    }
    void TearDown() override {
        engine::Screen::Set(1920, 1080);
        EngineFixture::TearDown();
    }
    Camera* Make(const std::string& name, const std::string& tag = "Untagged") {
        auto* g = engine::SceneManager::Instance().CreateObject(name);
        g->tag = tag;
        return g->AddComponent<Camera>();
    }
};

// The vertical angle grows only when the horizontal one would fall below the minimum. At 4:3, half
// of 65.8 degrees has a tangent of about 0.647; divided by 4/3 that is 0.485, whose angle doubled
// is about 51.77 degrees.
TEST_F(CameraTest, AMinimumHorizontalViewWidensTheVerticalOneOnNarrowScreens) {
    Camera* cam = Make("Shop");
    cam->fieldOfView = 40.0f;
    struct Case {
        float minHorizontal, aspect, vertical;
    };
    const Case cases[] = {
        {0.0f, 4.0f / 3.0f, 40.0f},            // off
        {65.8f, 16.0f / 9.0f, 40.0f},          // wide enough already
        {65.8f, 2340.0f / 1080.0f, 40.0f},     // wider still
        {65.8f, 4.0f / 3.0f, 51.765f},         // 4:3 sees as far sideways as 16:9
    };
    for (const Case& c : cases) {
        cam->minHorizontalFieldOfView = c.minHorizontal;
        EXPECT_NEAR(cam->VerticalFieldOfView(c.aspect), c.vertical, 0.02f) << c.minHorizontal << " at " << c.aspect;
        const glm::mat4 p = cam->projectionMatrix(c.aspect);
        // The horizontal half-view: atan(1 / p[0][0]).
        const float horizontal = glm::degrees(2.0f * std::atan(1.0f / p[0][0]));
        // The small allowance covers rounding where the view sits right at the minimum.
        EXPECT_GE(horizontal + 0.01f, c.minHorizontal);
    }
}

TEST_F(CameraTest, MainPrefersTheTagThenTheName) {
    EXPECT_EQ(Camera::main(), nullptr);
    Make("Other");
    // An ordinary camera is not promoted to main just because it is the only one.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* named = Make("Main Camera");
    EXPECT_EQ(Camera::main(), named);
    Camera* tagged = Make("Eye", "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled component and, further down, an inactive object both drop out of the search,
    // which lets the next choice through.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), named);
    named->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The bare name counts too once the tagged and the named cameras are out.
    Camera* plain = Make("Camera");
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(CameraTest, AllCamerasByDepth) {
    Camera* a = Make("a");
    Camera* b = Make("b");
    Camera* c = Make("c");
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    // Lower depth comes first; a and c tie at 2 and keep the order they were created in.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
}

TEST_F(CameraTest, PerspectiveLooksAlongForwardWithXRightAndYUp) {
    Camera* cam = Make("Camera");
    cam->transform()->SetPosition({0, 1, -10});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, 800.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 450.0f, 1e-3f);
    // The z result is the distance in front of the camera, here from -10 to 0; a point behind it
    // gives a negative value, as checked below.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 right = cam->WorldToScreenPoint({2, 1, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 3, 0});
    EXPECT_GT(right.x, 800.0f);
    EXPECT_GT(up.y, 450.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0.0f);

    // A point at half the vertical field of view lands on the top edge.
    cam->fieldOfView = 90.0f;
    // Half of 90 degrees has a tangent of 1, so at distance 10 the top edge is 10 units above the
    // camera's height of 1, at y = 11.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 11, 0}).y, 900.0f, 1e-2f);
}

TEST_F(CameraTest, TurningTheCameraTurnsTheView) {
    Camera* cam = Make("Camera");
    cam->transform()->SetEulerAngles({0, 90, 0});  // now looks along +X
    const glm::vec3 p = cam->WorldToScreenPoint({5, 0, 0});
    EXPECT_NEAR(p.x, 800.0f, 1e-3f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    // Pitching down (+X) by 30 degrees centres a point 30 degrees below the horizon.
    cam->transform()->SetEulerAngles({30, 0, 0});
    EXPECT_NEAR(cam->WorldToScreenPoint(glm::vec3(0, -std::tan(glm::radians(30.0f)), 1) * 10.0f).y, 450.0f, 1e-2f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeight) {
    Camera* cam = Make("Camera");
    cam->orthographic = true;
    // A half-height of 4 puts 8 units on 900 pixels, or 112.5 pixels per unit. So y = -2 lands at
    // 450 - 225 = 225, and the depth of 50 makes no difference.
    cam->orthographicSize = 4.0f;
    cam->transform()->SetPosition({0, 0, -10});
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 0}).y, 900.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -2, 50}).y, 225.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({4.0f * 16.0f / 9.0f, 0, 0}).x, 1600.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointToRayGoesBackThroughTheScreenPoint) {
    Camera* cam = Make("Camera");
    cam->transform()->SetPosition({3, 2, -8});
    cam->transform()->SetEulerAngles({10, 20, 0});
    const engine::Ray centre = cam->ScreenPointToRay({800, 450});
    // Both vectors have unit length, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(centre.direction, cam->transform()->forward()), 1.0f, 1e-4f);
    const glm::vec3 target(4, 1, 5);
    const glm::vec3 screen = cam->WorldToScreenPoint(target);
    const engine::Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
    // Measured from the ray's own origin, so the check holds wherever along the line of sight the
    // ray starts.
    const glm::vec3 toTarget = glm::normalize(target - ray.origin);
    EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1.0f, 1e-4f);
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* cam = Make("Camera");
    // Bit n of the mask stands for layer n; layers 0 and 31, the two ends, are both drawn by
    // default.
    EXPECT_TRUE(cam->DrawsLayer(0));
    EXPECT_TRUE(cam->DrawsLayer(31));
    cam->cullingMask = (1 << 5);
    EXPECT_TRUE(cam->DrawsLayer(5));
    EXPECT_FALSE(cam->DrawsLayer(0));
}

}  // namespace
