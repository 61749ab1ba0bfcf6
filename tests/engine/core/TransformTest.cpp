/*
 * Checks the transform hierarchy against sums worked out from scratch: world poses, version
 * counters, re-parenting and the Euler and quaternion conversions. Tests build small chains of
 * objects through SceneManager, change them through setters, and compare each query with recursive
 * helpers that keep nothing between calls. The hand-worked cases allow a small tolerance, while
 * those guarding kept poses and shortcuts demand exact or bit-for-bit results. Scene objects are
 * reached through raw pointers, and a chain is reused across many changes, so the order of changes
 * inside a test matters.
 */
#include "engine/core/FieldTraits.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using engine::SceneManager;

namespace {

class TransformTest : public testsupport::EngineFixture {};

// The tolerance of 1e-4 is absolute and applies to each component on its own, so it suits the
// small coordinates used here but would be too strict for very large ones.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(TransformTest, WorldFollowsParentTranslationRotationScale) {
    auto* p = SceneManager::Instance().CreateObject("p");
    auto* c = SceneManager::Instance().CreateObject("c", &p->transform());
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    p->transform().SetLocalScale({2, 2, 2});
    c->transform().SetLocalPosition({1, 0, 0});
    // The child's local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about Z to (0, 2,
    // 0), then moved by the parent to (10, 2, 0). Another order of the three steps would give a
    // different point.
    EXPECT_TRUE(Near(c->transform().position(), {10, 2, 0}));
    // A world position has to be taken back through the parent's whole pose: here the local
    // position that lands on the origin is (0, 5, 0), not the world value itself.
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
    // Keeping the world place means rewriting the local one: x becomes 1 - 5 = -4, while y and z
    // stay because the parent has no offset there.
    EXPECT_TRUE(Near(b->transform().localPosition(), {-4, 1, 1}));
    // Detaching with the world place kept turns the local position back into (1, 1, 1). The
    // attachment that follows keeps that local value instead, so the world x becomes 5 + 1 = 6.
    b->transform().SetParent(nullptr, true);
    b->transform().SetParent(&a->transform(), false);
    EXPECT_TRUE(Near(b->transform().localPosition(), {1, 1, 1}));
    EXPECT_TRUE(Near(b->transform().position(), {6, 1, 1}));
    EXPECT_EQ(a->transform().GetChild(0), &b->transform());
    // A parent cannot become its own child's child.
    a->transform().SetParent(&b->transform());
    // The call that would close a loop leaves a as a root. A cycle would make a walk up the
    // parents, such as WorldFromScratch, run without end.
    EXPECT_EQ(a->transform().parent(), nullptr);
}

// Physics re-places a static collider only when its transform's version moves.
TEST_F(TransformTest, AChildAddedOrMovedChangesItsOwnSubtreesVersionsOnly) {
    auto& scenes = SceneManager::Instance();
    auto* spawner = scenes.CreateObject("spawner");
    spawner->transform().SetPosition({3, 0, 0});
    auto* laid = scenes.CreateObject("laid", &spawner->transform());
    auto* tile = scenes.CreateObject("tile", &laid->transform());
    // Baselines are taken only after the first subtree is complete, since creating and attaching
    // objects may itself move versions.
    const uint64_t laidBefore = laid->transform().version();
    const uint64_t tileBefore = tile->transform().version();

    auto* next = scenes.CreateObject("next");
    auto* nextTile = scenes.CreateObject("nextTile", &next->transform());
    const uint64_t nextTileBefore = nextTile->transform().version();
    // The new subtree joins as a sibling of laid. Its own versions must rise because its world
    // pose depends on a new parent, but laid and tile have not moved and must keep theirs.
    next->transform().SetParent(&spawner->transform());
    EXPECT_EQ(laid->transform().version(), laidBefore);
    EXPECT_EQ(tile->transform().version(), tileBefore);
    // Only growth is required here, since a version serves as a sign of change and its exact value
    // after a re-parenting is not part of the rule.
    EXPECT_GT(nextTile->transform().version(), nextTileBefore);

    // Leaving a parent whose versions ran high still moves the subtree's versions up.
    for (int i = 0; i < 5; ++i) spawner->transform().SetPosition({3.0f + static_cast<float>(i), 0, 0});
    // Five moves of the spawner have raised the versions below it. If a version were to drop on
    // leaving, it could come back to a number already seen and the change would go unnoticed.
    const uint64_t underSpawner = nextTile->transform().version();
    next->transform().SetParent(nullptr);
    EXPECT_GT(nextTile->transform().version(), underSpawner);
    // Each SetPosition on the spawner adds exactly one to a transform two levels down, even the
    // first, which writes the same (3, 0, 0) again. The departure of next adds nothing here.
    EXPECT_EQ(tile->transform().version(), tileBefore + 5);
}

// The world pose worked out from scratch, the way the engine always has: parent first.
glm::mat4 WorldFromScratch(const engine::Transform& t) {
    // Translation times rotation times scale means a point is scaled first, then turned, then
    // moved. The grouping matters too, as the tests compare results exactly and float products
    // round differently when regrouped.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::toMat4(t.localRotation()) *
                        glm::scale(glm::mat4(1.0f), t.localScale());
    // The recursion ends at a root, whose world matrix is its local one. Each parent's product
    // goes on the left, so the result is built from the root downwards.
    return t.parent() ? WorldFromScratch(*t.parent()) * m : m;
}
// Multiplies only the quaternions along the chain, so scale on an ancestor has no influence, which
// would not hold if the rotation were taken out of the world matrix.
glm::quat RotationFromScratch(const engine::Transform& t) {
    return t.parent() ? RotationFromScratch(*t.parent()) * t.localRotation() : t.localRotation();
}
// The scales are multiplied component by component, leaving out any turn between the levels. Under
// a turned parent with uneven scale this is therefore only an approximation of the real stretch.
glm::vec3 ScaleFromScratch(const engine::Transform& t) {
    return t.parent() ? ScaleFromScratch(*t.parent()) * t.localScale() : t.localScale();
}

// Every world query of a kept pose matches the same sums done afresh, bit for bit, after
// each change to the transform, an ancestor or the chain itself.
TEST_F(TransformTest, KeptWorldPosesFollowEveryChangeUpTheChain) {
    auto& scenes = SceneManager::Instance();
    auto* top = scenes.CreateObject("top");
    auto* mid = scenes.CreateObject("mid", &top->transform());
    auto* leaf = scenes.CreateObject("leaf", &mid->transform());
    auto* other = scenes.CreateObject("other");
    auto* canvas = scenes.CreateObject("canvas", nullptr, true);
    // The cast is unchecked and relies on the true argument above giving the canvas a
    // RectTransform.
    auto& rect = static_cast<engine::RectTransform&>(canvas->transform());
    top->transform().SetLocalPosition({1.5f, -2.0f, 0.25f});
    mid->transform().SetLocalPosition({0.3f, 0.7f, -1.1f});
    mid->transform().SetLocalEulerAngles({10, 20, 30});
    leaf->transform().SetLocalPosition({2.0f, 0.1f, 0.0f});
    leaf->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    other->transform().SetLocalPosition({-4, 1, 2});

    // The changes are applied one after another to the same objects, so each starts from the state
    // the previous ones left. Moving mid back under top, for example, only means something because
    // an earlier entry took it away.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"only an unrelated root moved", [&] { other->transform().SetLocalPosition({-4, 1.5f, 2}); }},
        {"top moved", [&] { top->transform().SetLocalPosition({7.1f, 0.2f, -0.3f}); }},
        {"top turned", [&] { top->transform().SetLocalEulerAngles({0, 33, 0}); }},
        {"top scaled", [&] { top->transform().SetLocalScale({1.5f, 0.75f, 2.0f}); }},
        {"mid and leaf moved", [&] {
             mid->transform().SetLocalPosition({-1.0f, 0.5f, 3.0f});
             // The parent has just moved and nothing has been queried since, so SetPosition must
             // convert through mid's new pose. With a stale one the leaf would land in the wrong
             // place.
             leaf->transform().SetPosition({0.4f, 0.4f, 0.4f});
         }},
        {"leaf turned in world space", [&] { leaf->transform().SetRotation(glm::quat(glm::vec3(0.1f, 0.2f, 0.3f))); }},
        {"mid put under a moved root", [&] {
             other->transform().SetPosition({3, 3, 3});
             mid->transform().SetParent(&other->transform(), false);
         }},
        {"mid's new root moved", [&] { other->transform().Rotate({0, 0, 45}); }},
        {"mid back under top, keeping its place", [&] { mid->transform().SetParent(&top->transform(), true); }},
        {"mid made a root", [&] { mid->transform().SetParent(nullptr, false); }},
        {"mid under a rect", [&] { mid->transform().SetParent(&rect, false); }},
        {"the rect moved", [&] { rect.SetAnchoredPosition({12, -7}); }},
        {"mid's place among siblings", [&] {
             // The sibling is created after mid, so mid stands at index 0 and moves to index 1.
             // Only the order of the children changes, and the world poses must come out the same.
             scenes.CreateObject("sibling", &rect);
             mid->transform().SetSiblingIndex(1);
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Asked once before the change, so a kept pose is there to go stale.
        for (auto* g : {mid, leaf}) (void)g->transform().localToWorldMatrix(), (void)g->transform().position();
        // From here until the checks nothing else is queried, so an answer kept from before the
        // change would show up as a mismatch.
        change();
        for (auto* g : {top, mid, leaf}) {
            SCOPED_TRACE(g->name);
            const engine::Transform& t = g->transform();
            // First, so it works the parts out itself; the single queries then read what it kept.
            const engine::Transform::Pose pose = t.worldPose();
            const glm::mat4 world = WorldFromScratch(t);
            EXPECT_EQ(t.localToWorldMatrix(), world);
            // The expected value is the inverse of the complete world matrix, compared exactly.
            // Multiplying inverted local matrices instead would round differently and fail.
            EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(world));
            // The expected position is the local point sent through the parent's matrix, and for a
            // root the local position itself, so the local rotation and scale have no part in it.
            const glm::vec3 position =
                t.parent() ? glm::vec3(WorldFromScratch(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                           : t.localPosition();
            EXPECT_EQ(t.position(), position);
            EXPECT_EQ(t.rotation(), RotationFromScratch(t));
            EXPECT_EQ(t.lossyScale(), ScaleFromScratch(t));
            EXPECT_EQ(pose.position, position);
            EXPECT_EQ(pose.rotation, RotationFromScratch(t));
            EXPECT_EQ(pose.scale, ScaleFromScratch(t));
        }
    }
}

// Comparing bytes lets a NaN match an identical NaN and tells -0 from 0, neither of which
// operator== does. It suits types without padding, such as the float vectors, quaternions and
// matrices passed here.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A chain that only translates takes shortcuts; they must give the products' very bits: signed
// zeros, tiny, huge and not finite values, under parents whose matrices hold -0 or overflow.
TEST_F(TransformTest, TranslatingChainsGiveTheProductsBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // All 14 values are used for both x and y together with 5 for z, which makes 980 positions for
    // each kind of parent. Products of the large ones overflow and those of the tiny ones
    // underflow.
    const std::vector<float> values = {0.0f,   -0.0f,  tiny,  -tiny, 1e-38f, 0.1f, -2.5f, 3.75f,
                                       1e20f,  -1e30f, std::numeric_limits<float>::max(), kInf, -kInf,
                                       std::numeric_limits<float>::quiet_NaN()};
    struct Parent {
        const char* what;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // The constructor takes w first, so this is the identity rotation.
    const glm::quat same(1.0f, 0.0f, 0.0f, 0.0f);
    // Each entry puts awkward numbers into the matrix above the leaf. Under "huge", for example, a
    // leaf x of 1e20 times the scale 1e30 exceeds the float range and becomes infinite, and a
    // shortcut has to arrive at the same bits.
    const Parent parents[] = {
        {"translated", {4.0f, -1.5f, 0.25f}, same, glm::vec3(1.0f)},
        {"at -0", {-0.0f, -0.0f, -0.0f}, same, glm::vec3(1.0f)},
        {"mirrored (-0 in its matrix)", {2.0f, 3.0f, 4.0f}, same, {-1.0f, 1.0f, 1.0f}},
        {"flattened to -0", {-2.0f, 0.5f, 1.0f}, same, {1.0f, -0.0f, 1.0f}},
        {"identity with -0 parts", {1.0f, 1.0f, 1.0f}, glm::quat(1.0f, -0.0f, 0.0f, -0.0f), glm::vec3(1.0f)},
        {"turned and scaled", {0.5f, 7.0f, -3.0f}, glm::quat(glm::vec3(0.3f, -1.1f, 2.0f)), {2.0f, 0.5f, 3.0f}},
        {"half a turn", {0.0f, 0.0f, 0.0f}, glm::quat(0.0f, 0.0f, 1.0f, 0.0f), glm::vec3(1.0f)},
        {"huge", {1e38f, -1e38f, 0.0f}, same, {1e30f, 1.0f, 1e-30f}},
        {"not finite", {kInf, 0.0f, 0.0f}, same, {1.0f, kInf, 1.0f}},
    };
    auto& scenes = SceneManager::Instance();
    auto* top = scenes.CreateObject("top");
    auto* mid = scenes.CreateObject("mid", &top->transform());
    auto* leaf = scenes.CreateObject("leaf", &mid->transform());
    top->transform().SetLocalPosition({-3.0f, 2.0f, 1.0f});
    for (const Parent& parent : parents) {
        SCOPED_TRACE(parent.what);
        engine::Transform& m = mid->transform();
        m.SetLocalPosition(parent.position);
        // Written as the loader does: the setter would normalize the rotation.
        std::memcpy(const_cast<glm::quat*>(&m.localRotation()), &parent.rotation, sizeof parent.rotation);
        // The memcpy went past the setters, so the transform must be told that its fields changed.
        // Otherwise it could go on answering with a pose kept from the previous rotation.
        m.NoteFieldsWritten();
        m.SetLocalScale(parent.scale);
        for (const float x : values) {
            for (const float y : values) {
                for (const float z : {0.0f, -0.0f, 1.5f, -1e-40f, kInf}) {
                    const glm::vec3 p(x, y, z);
                    // First mid is placed at p under top, then leaf at the same p under mid, so
                    // each position is tried at two depths of the chain.
                    for (auto* g : {mid, leaf}) {
                        engine::Transform& t = g->transform();
                        t.SetLocalPosition(p);
                        const glm::mat4 world = WorldFromScratch(t);
                        // Both objects in this loop have a parent, so it is dereferenced without a
                        // check.
                        const glm::vec3 position =
                            glm::vec3(WorldFromScratch(*t.parent()) * glm::vec4(t.localPosition(), 1.0f));
                        const engine::Transform::Pose pose = t.worldPose();
                        ASSERT_TRUE(SameBits(pose.position, position)) << g->name << " " << x << " " << y << " " << z;
                        ASSERT_TRUE(SameBits(t.localToWorldMatrix(), world)) << g->name << " " << x << " " << y << " " << z;
                        // During mid's turn the leaf has not been written, yet its world position
                        // must already follow the moved parent.
                        ASSERT_TRUE(SameBits(leaf->transform().position(),
                                             glm::vec3(WorldFromScratch(m) *
                                                       glm::vec4(leaf->transform().localPosition(), 1.0f))));
                    }
                    // A root's matrix is its own local product.
                    top->transform().SetLocalPosition(p);
                    // The top keeps this p into the next round, so the mid and leaf checks also
                    // run under roots at infinite or NaN positions.
                    ASSERT_TRUE(SameBits(top->transform().localToWorldMatrix(), WorldFromScratch(top->transform())))
                        << x << " " << y << " " << z;
                }
            }
        }
        // Brings the root back to a finite place, so the next kind of parent starts from the same
        // state as the first.
        top->transform().SetLocalPosition({-3.0f, 2.0f, 1.0f});
    }
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (glm::vec3 d : {glm::vec3(0, 90, 0), glm::vec3(30, 45, 10), glm::vec3(0, 0, 270)}) {
        const glm::vec3 back = engine::ToEulerDegrees(engine::EulerDegrees(d));
        // Different angle triples can describe one rotation, so the test compares where each sends
        // the X axis instead of the angles. A turn of 270 degrees about Z may come back as -90,
        // and both take (1, 0, 0) to (0, -1, 0).
        EXPECT_TRUE(Near(engine::EulerDegrees(back) * glm::vec3(1, 0, 0), engine::EulerDegrees(d) * glm::vec3(1, 0, 0)));
    }
}

TEST_F(TransformTest, LocalRotationIsBitForBitTheNormalizedQuaternion) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Components are listed w first. The extremes matter for the squared length: tiny squared
    // underflows to 0, for which glm::normalize returns the identity, while 1e20 squared overflows
    // to infinity.
    std::vector<glm::quat> qs = {
        {1, 0, 0, 0},      {1, -0.0f, -0.0f, -0.0f}, {-1, 0, 0, 0},     {-0.0f, 1, -0.0f, 0},
        {0, 0, 0, 0},      {-0.0f, -0.0f, -0.0f, -0.0f}, {1, tiny, -tiny, 0}, {tiny, 0, 0, 0},
        {1e-20f, 0, 0, 0}, {1e20f, 1e20f, 0, 0},  {inf, 0, 0, 0},    {1, -inf, 0, 0},
        {nan, 0, 0, 0},    {1, 0, nan, 0},        {0.5f, 0.5f, 0.5f, 0.5f}, {2, 0, 0, 0},
    };
    // Unit turns (lengths squared of 1 and a rounding either side), and a step off each.
    for (float a = -725.0f; a < 725.0f; a += 0.73f) {
        for (const glm::vec3 d : {glm::vec3(0, a, 0), glm::vec3(a, 0, a * 0.3f), glm::vec3(a, -a, 7.0f)}) {
            const glm::quat q = engine::EulerDegrees(d);
            qs.push_back(q);
            // One float step up in w, and below one step down in y, give quaternions just off unit
            // length. A shortcut that takes nearly unit input as already normalized would return
            // different bits for some of them.
            qs.push_back({std::nextafter(q.w, 2.0f), q.x, q.y, q.z});
            qs.push_back({q.w, q.x, std::nextafter(q.y, -2.0f), -0.0f});
        }
    }
    auto* g = SceneManager::Instance().CreateObject("g");
    for (const glm::quat& q : qs) {
        g->transform().SetLocalRotation(q);
        // glm itself supplies the expected value, zero and not finite input included, so the
        // setter has to agree with the library whatever it returns there.
        const glm::quat expected = glm::normalize(q);
        // A byte comparison is needed for the NaN entries and signed zeros. ASSERT stops at the
        // first mismatch, as the list runs to roughly 18,000 quaternions.
        ASSERT_EQ(std::memcmp(&g->transform().localRotation(), &expected, sizeof expected), 0)
            << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

TEST_F(TransformTest, EulerDegreesIsBitForBitTheAxisAngleProduct) {
    // Zero angles (of either sign) skip the trigonometry; the quaternion must not change a bit.
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (glm::vec3 d : {glm::vec3(0.0f), glm::vec3(-0.0f), glm::vec3(0, 120, 0), glm::vec3(0, -120, -0.0f),
                        glm::vec3(-0.0f, 240, 0), glm::vec3(-35.5f, 0, 0), glm::vec3(0, 0, 1e-30f),
                        glm::vec3(tiny, -tiny, tiny), glm::vec3(30, 45, 10), glm::vec3(-720, 0, 359.9f)}) {
        const glm::vec3 r = glm::radians(d);
        // The product fixes the order of the turns: Z is applied first, then X, then Y. Changing
        // the order would alter every rotation that uses more than one axis.
        const glm::quat expected = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(r.z, glm::vec3(0, 0, 1));
        const glm::quat got = engine::EulerDegrees(d);
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << d.x << " " << d.y << " " << d.z;
    }
    // Turns about one axis, the others zero of either sign, over angles of both signs, tiny,
    // huge and not finite.
    std::vector<float> angles = {tiny, 1e-30f, 1e-7f, 90.0f, 180.0f, 360.0f, 1e30f,
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float a = 0.37f; a < 1000.0f; a += 1.37f) angles.push_back(a);
    // Walks a copy, because push_back on the vector being iterated could reallocate it and leave
    // the loop's iterators dangling.
    for (const float a : std::vector<float>(angles)) angles.push_back(-a);
    for (const float a : angles) {
        for (int axis = 0; axis < 3; ++axis) {
            // The two bits of signs choose the signs of the two idle zeros, so each axis and angle
            // is tried with all four combinations.
            for (int signs = 0; signs < 4; ++signs) {
                // Fills all three components with the zero chosen by bit 0, then overwrites two of
                // them. With axis 1 and signs 2 the result is (0, a, -0).
                glm::vec3 d(signs & 1 ? -0.0f : 0.0f);
                d[(axis + 1) % 3] = signs & 2 ? -0.0f : 0.0f;
                d[axis] = a;
                const glm::vec3 r = glm::radians(d);
                const glm::quat expected = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                           glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
                const glm::quat got = engine::EulerDegrees(d);
                ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << d.x << " " << d.y << " " << d.z;
            }
        }
    }
}

}  // namespace
