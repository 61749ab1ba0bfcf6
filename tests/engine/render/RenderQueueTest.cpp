/*
 * Checks what RenderQueue::Build makes of the scene: which renderers it keeps, how it orders them
 * and where it splits them into instanced batches. Box places renderers in front of the fixture's
 * camera, Build fills the shared queue from that camera, and the tests read back its instances,
 * batches and culled count. Opaque objects are ordered near to far and blended ones follow far to
 * near; state such as mesh, texture, unlit and mirroring decides where a batch ends.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::DrawBatch;
using engine::MeshRenderer;
using engine::RenderQueue;

// A camera at z = -10 looking along +Z at the origin.
class RenderQueueTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MaterialLibrary::Clear();
        camera = engine::SceneManager::Instance().CreateObject("Camera")->AddComponent<engine::Camera>();
        camera->transform()->SetPosition({0, 0, -10});
    }
    MeshRenderer* Box(const glm::vec3& at, const glm::vec4& color = glm::vec4(1.0f), const std::string& mesh = "cube") {
        auto* g = engine::SceneManager::Instance().CreateObject("box");
        g->transform().SetPosition(at);
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    // Returns the fixture's own queue, so a second call changes what an earlier reference shows.
    const RenderQueue& Build() {
        queue.Build(*camera, 16.0f / 9.0f);
        return queue;
    }
    size_t Drawn() { return Build().instances().size(); }

    engine::Camera* camera = nullptr;
    RenderQueue queue;
};

TEST_F(RenderQueueTest, ALevelOfBoxesDrawsInAFewInstancedBatches) {
    // 400 boxes of six colours, two shared materials and two meshes, all in view.
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (int i = 0; i < 400; ++i) {
        MeshRenderer* r = Box({(i % 20) * 0.5f - 5.0f, (i / 20) * 0.3f - 3.0f, 5.0f + (i % 7)}, colors[i % 6],
                              i % 5 == 0 ? "sphere" : "cube");
        // Where both conditions hold, as for i = 99, the later line wins and the box is blue.
        if (i % 9 == 0) r->material = "Materials/TestRed";
        if (i % 11 == 0) r->material = "Materials/TestBlue";  // textured
    }
    const RenderQueue& q = Build();
    EXPECT_EQ(q.instances().size(), 400u);
    EXPECT_EQ(q.culled(), 0u);
    // Colour is per instance: only mesh and texture split batches.
    EXPECT_EQ(q.batches().size(), 4u);
    size_t total = 0;
    for (const DrawBatch& b : q.batches()) {
        // Each batch starts where the one before ended, so the batches cover the instances without
        // gap or overlap.
        EXPECT_EQ(b.first, total);
        total += b.count;
    }
    EXPECT_EQ(total, 400u);
    EXPECT_LE(q.batches().size(), 150u);
}

TEST_F(RenderQueueTest, HiddenRenderersAreNotDrawn) {
    Box({0, 0, 0});
    Box({1, 0, 0})->gameObject()->SetActive(false);
    Box({2, 0, 0})->SetEnabled(false);
    Box({-1, 0, 0}, glm::vec4(1, 1, 1, 0));  // fully transparent
    // An unknown mesh is left out and does not stop the others from being drawn.
    Box({0, 1, 0}, glm::vec4(1.0f), "teapot");
    auto* parent = engine::SceneManager::Instance().CreateObject("parent");
    Box({0, -1, 0})->transform()->SetParent(&parent->transform());
    parent->SetActive(false);
    // Only the first box is left. The child of the inactive parent is hidden although it is active
    // itself, and it comes back with the parent.
    EXPECT_EQ(Drawn(), 1u);
    parent->SetActive(true);
    EXPECT_EQ(Drawn(), 2u);
}

TEST_F(RenderQueueTest, ObjectsOutsideTheViewAreCulled) {
    Box({0, 0, 0});
    Box({0, 0, -20});    // behind the camera
    Box({200, 0, 0});    // far to the side
    Box({0, 0, 2000});   // beyond the far plane
    // Scaled by 40, the cube spans x from 20 to 60 and z from 0 to 40, so a test of its centre
    // alone would lose it.
    MeshRenderer* big = Box({40, 0, 20});
    big->transform()->SetLocalScale(glm::vec3(40.0f));  // centre outside, reaches in
    EXPECT_EQ(Drawn(), 2u);
    EXPECT_EQ(queue.culled(), 3u);
}

TEST_F(RenderQueueTest, CameraLayersFilterObjects) {
    Box({0, 0, 0})->gameObject()->layer = 3;
    Box({1, 0, 0})->gameObject()->layer = 4;
    // The mask has one bit per layer: 1 << 4 lets layer 4 through and stops layer 3.
    camera->cullingMask = 1 << 4;
    EXPECT_EQ(Drawn(), 1u);
}

TEST_F(RenderQueueTest, BlendedObjectsComeLastFarthestFirst) {
    Box({0, 0, 8}, {1, 0, 0, 0.5f});
    Box({0, 0, 2}, {0, 1, 0, 0.5f});
    Box({0, 0, 5}, glm::vec4(1.0f));
    Box({0, 0, 4}, {0, 0, 1, 0.5f});
    const RenderQueue& q = Build();
    // The opaque box makes one batch. The three blended ones share mesh and state and follow each
    // other, so they fit in a second.
    ASSERT_EQ(q.batches().size(), 2u);
    EXPECT_FALSE(q.batches()[0].transparent);
    EXPECT_TRUE(q.batches()[1].transparent);
    ASSERT_EQ(q.instances().size(), 4u);
    // From the camera at z = -10 the blended boxes are 18, 14 and 12 away, which gives red, blue,
    // green.
    EXPECT_EQ(q.instances()[1].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(q.instances()[2].color, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(q.instances()[3].color, glm::vec4(0, 1, 0, 0.5f));
}

TEST_F(RenderQueueTest, BlendedObjectsOfDifferentMeshesInterleaveByDistance) {
    Box({0, 0, 8}, {1, 0, 0, 0.5f});
    Box({0, 0, 6}, {1, 0, 0, 0.5f}, "sphere");
    Box({0, 0, 4}, {1, 0, 0, 0.5f});
    const RenderQueue& q = Build();
    // The two cubes cannot share a batch: the sphere lies between them and has to be blended
    // between them.
    ASSERT_EQ(q.batches().size(), 3u);
    EXPECT_EQ(q.batches()[1].mesh, engine::PrimitiveMeshes::IndexOf("sphere"));
}

TEST_F(RenderQueueTest, OpaqueBatchesRunFrontToBack) {
    Box({0, 0, 9});
    Box({0, 0, 1});
    Box({0, 0, 5});
    const RenderQueue& q = Build();
    ASSERT_EQ(q.instances().size(), 3u);
    // Column 3 of the matrix holds the position, so its z tells which box comes first.
    EXPECT_FLOAT_EQ(q.instances()[0].model[3].z, 1.0f);
    EXPECT_FLOAT_EQ(q.instances()[2].model[3].z, 9.0f);
}

TEST_F(RenderQueueTest, StateThatSplitsBatches) {
    Box({0, 0, 0});
    Box({1, 0, 0})->texture = "Textures/a.png";
    Box({2, 0, 0})->unlit = true;
    // A negative scale on one axis turns the winding of the triangles round, so these cannot share
    // a draw with the rest.
    Box({3, 0, 0})->transform()->SetLocalScale({-1, 1, 1});
    Box({4, 0, 0}, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));  // joins the first
    const RenderQueue& q = Build();
    // The plain and the recoloured box share one batch; texture, unlit and mirroring add one each.
    EXPECT_EQ(q.batches().size(), 4u);
    int mirrored = 0, unlit = 0, textured = 0;
    for (const DrawBatch& b : q.batches()) {
        mirrored += b.mirrored;
        unlit += b.unlit;
        textured += !b.texture.empty();
    }
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(unlit, 1);
    EXPECT_EQ(textured, 1);
}

TEST_F(RenderQueueTest, InstancesCarryTheWorldMatrixAndEmissive) {
    auto* parent = engine::SceneManager::Instance().CreateObject("parent");
    parent->transform().SetPosition({1, 2, 3});
    MeshRenderer* r = Box({0, 0, 0});
    // With false the local position is kept, so the box moves to the parent's (1, 2, 3) instead of
    // staying at the origin.
    r->transform()->SetParent(&parent->transform(), false);
    r->transform()->SetLocalScale({2, 2, 2});
    r->emissive = {0.5f, 0.25f, 0.0f, 1.0f};
    const RenderQueue& q = Build();
    ASSERT_EQ(q.instances().size(), 1u);
    EXPECT_EQ(glm::vec3(q.instances()[0].model[3]), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(q.instances()[0].model[0].x, 2.0f);
    EXPECT_EQ(q.instances()[0].emissive, r->emissive);
    EXPECT_EQ(q.triangles(), engine::PrimitiveMeshes::Find("cube")->triangleCount());
}

}  // namespace
