/*
 * Checks when OnTriggerEnter is reported and to whom. A shared set-up places a trigger box and a
 * ball apart from each other, each with a TriggerLog that records the names of the objects it was
 * told about. The tests then move, disable or destroy one side, step the world and compare the
 * logs. Moving an object reports nothing by itself; the logs are filled by the steps that follow.
 */
#include "PhysicsFixture.h"

#include "engine/core/Engine.h"

#include <functional>

namespace physicstest {
namespace {

using engine::Engine;

class TriggerTest : public PhysicsFixture {
protected:
    // A static trigger volume at the origin and a weightless ball to its left.
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The box spans -0.5 to 0.5 in x and the ball has a radius of 0.5, so they overlap while
        // the ball's x is between -1 and 1. At -3 it is well clear.
        volume = Box("volume", {0, 0, 0}, {1, 4, 4}, true);
        volumeLog = volume->gameObject()->AddComponent<TriggerLog>();
        ball = Ball("ball", {-3, 0, 0}, false);
        ballLog = ball->gameObject()->AddComponent<TriggerLog>();
    }
    // Teleports the ball and steps twice (contacts found in a step are reported after it).
    void PlaceBall(float x) {
        ball->transform()->SetPosition({x, 0, 0});
        Steps(2);
    }

    // Plain pointers into the scene. A test that destroys one of these objects, or clears the
    // scene, must not use its pointers afterwards.
    engine::BoxCollider* volume = nullptr;
    engine::Rigidbody* ball = nullptr;
    TriggerLog* volumeLog = nullptr;
    TriggerLog* ballLog = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(TriggerTest, EnterReachesBothSidesOncePerOverlap) {
    ball->SetVelocity({5, 0, 0});
    // 60 steps at speed 5 cover 6 units, from -3 to about 3, so the ball goes in on the left and
    // out on the right: one overlap, one report for each side.
    Steps(60);
    ASSERT_GT(PositionOf(ball).x, 1.5f);
    EXPECT_EQ(volumeLog->entered, Names{"ball"});
    EXPECT_EQ(ballLog->entered, Names{"volume"});

    ball->SetVelocity({0, 0, 0});
    PlaceBall(0.2f);
    // Staying inside for many steps adds no further report; the count of 2 is the crossing plus
    // this entry.
    Steps(30);
    EXPECT_EQ(volumeLog->entered.size(), 2u);
    // The ball has to leave and be stepped outside before coming back counts as a new entry.
    PlaceBall(-3.0f);
    PlaceBall(0.0f);
    EXPECT_EQ(volumeLog->entered.size(), 3u);
    EXPECT_EQ(ballLog->entered.size(), 3u);
}

TEST_F(TriggerTest, EveryOtherComponentOfBothObjectsHearsIt) {
    auto* second = ball->gameObject()->AddComponent<TriggerLog>();
    // Being disabled does not keep a component from hearing trigger events; it is the collider
    // that matters, as the next test shows.
    second->SetEnabled(false);
    PlaceBall(0.0f);
    EXPECT_EQ(second->entered, Names{"volume"});
    EXPECT_EQ(ballLog->entered, Names{"volume"});
}

TEST_F(TriggerTest, NothingReachesADisabledCollider) {
    volume->SetEnabled(false);
    PlaceBall(0.0f);
    EXPECT_TRUE(volumeLog->entered.empty());
    EXPECT_TRUE(ballLog->entered.empty());
    // Enabling it while they overlap begins an overlap.
    volume->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(ballLog->entered, Names{"volume"});
    // Switched off and on between steps: a new overlap.
    volume->SetEnabled(false);
    volume->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(ballLog->entered.size(), 2u);
    // An inactive object silences its collider just as disabling it does, so the ball's return
    // leaves the count at 2.
    volume->gameObject()->SetActive(false);
    PlaceBall(-3.0f);
    PlaceBall(0.0f);
    EXPECT_EQ(ballLog->entered.size(), 2u);
}

TEST_F(TriggerTest, NothingReachesADestroyedObject) {
    PlaceBall(0.0f);
    PlaceBall(-3.0f);
    // Destroyed while the ball is outside, so the one entry in the log is from the first visit.
    Engine::Get().DestroyImmediate(volume->gameObject());
    PlaceBall(0.0f);
    EXPECT_EQ(ballLog->entered.size(), 1u);
    EXPECT_EQ(physics->objectCount(), 1);
}

// Destroys the other object at once.
class Collector : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { Engine::Get().DestroyImmediate(other.gameObject()); }
};

TEST_F(TriggerTest, ObjectDestroyedInAHandlerHearsNoMore) {
    volume->gameObject()->AddComponent<Collector>();
    // Order matters here: the log from the set-up comes before the collector and this one after
    // it, and the handlers run in that order.
    auto* late = volume->gameObject()->AddComponent<TriggerLog>();
    // A Ref tests false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> ballObject(ball->gameObject());
    PlaceBall(0.0f);
    EXPECT_FALSE(ballObject);
    EXPECT_EQ(volumeLog->entered, Names{"ball"});
    // Comes after the collector on the same object: the ball was gone by then.
    EXPECT_TRUE(late->entered.empty());
    EXPECT_EQ(physics->objectCount(), 1);
}

TEST_F(TriggerTest, RigidbodyObjectHearsItsChildColliders) {
    // Built 10 units up, clear of the volume, so that the overlap begins with the move below, once
    // all components are in place.
    auto* body = Object("body", {0, 10, 0});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    auto* bodyLog = body->AddComponent<TriggerLog>();
    auto* child = engine::SceneManager::Instance().CreateObject("child", &body->transform());
    child->AddComponent<engine::SphereCollider>();
    auto* childLog = child->AddComponent<TriggerLog>();
    body->transform().SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(bodyLog->entered, Names{"volume"});
    EXPECT_EQ(childLog->entered, Names{"volume"});
    // The other side is told of the object that holds the collider, not of the one that holds the
    // Rigidbody.
    EXPECT_EQ(volumeLog->entered, Names{"child"});
}

// Which kinds of colliders report when one is moved onto the other.
enum class Kind { StaticSolid, StaticTrigger, DynamicSolid, KinematicSolid, BodyTrigger };

TEST_F(TriggerTest, PairsThatReport) {
    struct Case {
        Kind a, b;
        bool reports;
    };
    // A pair reports when at least one side is a trigger and at least one side has a Rigidbody,
    // kinematic or not. Two static colliders fail the second condition, two solids the first.
    const Case cases[] = {
        {Kind::StaticTrigger, Kind::DynamicSolid, true},   {Kind::StaticTrigger, Kind::KinematicSolid, true},
        {Kind::StaticTrigger, Kind::BodyTrigger, true},    {Kind::StaticSolid, Kind::BodyTrigger, true},
        {Kind::BodyTrigger, Kind::BodyTrigger, true},      {Kind::DynamicSolid, Kind::BodyTrigger, true},
        {Kind::StaticTrigger, Kind::StaticSolid, false},   {Kind::StaticTrigger, Kind::StaticTrigger, false},
        {Kind::DynamicSolid, Kind::DynamicSolid, false},   {Kind::StaticSolid, Kind::DynamicSolid, false},
        {Kind::KinematicSolid, Kind::StaticSolid, false},
    };
    auto make = [&](Kind k, const std::string& name, const glm::vec3& at) {
        const bool trigger = k == Kind::StaticTrigger || k == Kind::BodyTrigger;
        auto* box = Box(name, at, {1, 1, 1}, trigger);
        // Box alone gives a static collider; adding a Rigidbody is what turns it into one of the
        // other three kinds.
        if (k == Kind::DynamicSolid || k == Kind::KinematicSolid || k == Kind::BodyTrigger) {
            auto* rb = box->gameObject()->AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetKinematic(k == Kind::KinematicSolid);
        }
        return box->gameObject()->AddComponent<TriggerLog>();
    };
    for (const Case& c : cases) {
        // Tens digit for a, units digit for b: 12 is StaticTrigger with DynamicSolid.
        SCOPED_TRACE(static_cast<int>(c.a) * 10 + static_cast<int>(c.b));
        // Also removes the volume and ball of the set-up, so their pointers are not used in this
        // test.
        engine::SceneManager::Instance().Clear();
        TriggerLog* a = make(c.a, "a", {0, 20, 0});
        TriggerLog* b = make(c.b, "b", {10, 20, 0});
        // The pair is first stepped 10 units apart. Moving b to 0.5 then makes the two 1 wide
        // boxes overlap by half.
        Steps(1);
        b->transform()->SetPosition({0.5f, 20, 0});
        Steps(2);
        EXPECT_EQ(a->entered.size(), c.reports ? 1u : 0u);
        EXPECT_EQ(b->entered.size(), c.reports ? 1u : 0u);
    }
}

TEST_F(TriggerTest, StaticTriggerMovedOntoABodyReports) {
    // Here the static side moves and the body stays still, the reverse of PlaceBall.
    volume->transform()->SetPosition({-3, 0, 0});
    Steps(2);
    EXPECT_EQ(ballLog->entered, Names{"volume"});
}

}  // namespace
}  // namespace physicstest
