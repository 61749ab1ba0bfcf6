#include "engine/core/FieldTraits.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>

using engine::SceneManager;

namespace {

class TransformTest : public testsupport::EngineFixture {};

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(TransformTest, WorldFollowsParentTranslationRotationScale) {
    auto* p = SceneManager::Instance().CreateObject("p");
    auto* c = SceneManager::Instance().CreateObject("c", &p->transform());
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(c->transform().position(), {10, 2, 0}));
    c->transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(c->transform().position(), {0, 0, 0}));
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPosition) {
    auto* a = SceneManager::Instance().CreateObject("a");
    auto* b = SceneManager::Instance().CreateObject("b");
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPosition({1, 1, 1});
    b->transform().SetParent(&a->transform(), true);
    EXPECT_TRUE(Near(b->transform().position(), {1, 1, 1}));
    EXPECT_TRUE(Near(b->transform().localPosition(), {-4, 1, 1}));
    b->transform().SetParent(nullptr, true);
    b->transform().SetParent(&a->transform(), false);
    EXPECT_TRUE(Near(b->transform().localPosition(), {1, 1, 1}));
    EXPECT_TRUE(Near(b->transform().position(), {6, 1, 1}));
    EXPECT_EQ(a->transform().GetChild(0), &b->transform());
    // A parent cannot become its own child's child.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

// Physics re-places a static collider only when its transform's version moves.
TEST_F(TransformTest, AChildAddedOrMovedChangesItsOwnSubtreesVersionsOnly) {
    auto& scenes = SceneManager::Instance();
    auto* spawner = scenes.CreateObject("spawner");
    spawner->transform().SetPosition({3, 0, 0});
    auto* laid = scenes.CreateObject("laid", &spawner->transform());
    auto* tile = scenes.CreateObject("tile", &laid->transform());
    const uint64_t laidBefore = laid->transform().version();
    const uint64_t tileBefore = tile->transform().version();

    auto* next = scenes.CreateObject("next");
    auto* nextTile = scenes.CreateObject("nextTile", &next->transform());
    const uint64_t nextTileBefore = nextTile->transform().version();
    next->transform().SetParent(&spawner->transform());
    EXPECT_EQ(laid->transform().version(), laidBefore);
    EXPECT_EQ(tile->transform().version(), tileBefore);
    EXPECT_GT(nextTile->transform().version(), nextTileBefore);

    // Leaving a parent whose versions ran high still moves the subtree's versions up.
    for (int i = 0; i < 5; ++i) spawner->transform().SetPosition({3.0f + static_cast<float>(i), 0, 0});
    const uint64_t underSpawner = nextTile->transform().version();
    next->transform().SetParent(nullptr);
    EXPECT_GT(nextTile->transform().version(), underSpawner);
    EXPECT_EQ(tile->transform().version(), tileBefore + 5);
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (glm::vec3 d : {glm::vec3(0, 90, 0), glm::vec3(30, 45, 10), glm::vec3(0, 0, 270)}) {
        const glm::vec3 back = engine::ToEulerDegrees(engine::EulerDegrees(d));
        EXPECT_TRUE(Near(engine::EulerDegrees(back) * glm::vec3(1, 0, 0), engine::EulerDegrees(d) * glm::vec3(1, 0, 0)));
    }
}

}  // namespace
