/*
 * Drives coroutines and named invocations on a component and checks when they resume. The fixture
 * registers Waiter and attaches one to a new object; the tests then start work on it, advance the
 * engine by frames or seconds, and compare its string log or ping count.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <vector>

namespace {

class Waiter : public engine::Component {
public:
    // Invoke and SendMessage look Ping up by its string, so it is listed here; the coroutines are
    // called directly and need no entry.
    static void Reflect(engine::TypeBuilder<Waiter>& t) { t.Method("Ping", &Waiter::Ping); }
    std::vector<std::string> log;
    int pings = 0;
    void Ping() { ++pings; }

    engine::Routine Scaled(float s) {
        log.push_back("begin");
        co_await engine::WaitSeconds{s};
        log.push_back("scaled");
    }
    engine::Routine Real(float s) {
        co_await engine::WaitRealSeconds{s};
        log.push_back("real");
    }
    engine::Routine Frames() {
        co_await engine::NextFrame{};
        // The frame number in the entry lets a test tell a resume in the same frame from one a
        // frame later.
        log.push_back("next" + std::to_string(engine::Time::frameCount()));
        co_await engine::EndOfFrame{};
        log.push_back("end" + std::to_string(engine::Time::frameCount()));
    }
};

class RoutineTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::TypeRegistry::Instance().Register<Waiter>("Waiter");
        waiter = engine::SceneManager::Instance().CreateObject("w")->AddComponent<Waiter>();
    }
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    waiter->StartCoroutine(waiter->Scaled(0.5f));
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, ScaledAndRealWaitsUnderTimeScale) {
    struct Case {
        float scale;
        bool scaledDone, realDone;
    };
    for (const Case c : {Case{1.0f, true, true}, Case{0.0f, false, true}}) {
        // The reset discards the object behind the old waiter pointer, so a new component is made
        // before anything uses it.
        engine::Engine::Reset();
        waiter = engine::SceneManager::Instance().CreateObject("w")->AddComponent<Waiter>();
        engine::Time::SetTimeScale(c.scale);
        waiter->StartCoroutine(waiter->Scaled(0.4f));
        waiter->StartCoroutine(waiter->Real(0.4f));
        // At 0.38 s both 0.4 s waits are pending, and the single entry is "begin", since Real logs
        // nothing before its wait. A further 0.1 s makes 0.48 s, enough for both at scale 1, while
        // at scale 0 the scaled wait has not advanced.
        Seconds(0.38f);
        EXPECT_EQ(waiter->log.size(), 1u) << "nothing is due before 0.4 s";
        Seconds(0.1f);
        const bool scaled = std::find(waiter->log.begin(), waiter->log.end(), "scaled") != waiter->log.end();
        const bool real = std::find(waiter->log.begin(), waiter->log.end(), "real") != waiter->log.end();
        EXPECT_EQ(scaled, c.scaledDone) << "time scale " << c.scale;
        EXPECT_EQ(real, c.realDone) << "time scale " << c.scale;
    }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    Frames(1);
    // Started after frame 1, the routine resumes in frame 2, and its end-of-frame wait finishes
    // within that same frame.
    waiter->StartCoroutine(waiter->Frames());
    Frames(1);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"next2", "end2"}));
}

TEST_F(RoutineTest, StopsWhenTheObjectIsDeactivatedOrDestroyed) {
    waiter->StartCoroutine(waiter->Scaled(0.1f));
    waiter->gameObject()->SetActive(false);
    // Reactivating does not revive the routine: the log still holds just "begin" after twice the
    // wait.
    waiter->gameObject()->SetActive(true);
    Seconds(0.2f);
    EXPECT_EQ(waiter->log.size(), 1u);
    waiter->StartCoroutine(waiter->Scaled(0.1f));
    engine::Engine::Get().Destroy(waiter->gameObject());
    Seconds(0.2f);
    EXPECT_EQ(engine::Engine::Get().routineCount(), 0u);
}

TEST_F(RoutineTest, InvokeByNameOnScaledTime) {
    waiter->Invoke("Ping", 0.1f);
    waiter->Invoke("NoSuchOperation", 0.1f);
    EXPECT_TRUE(waiter->IsInvoking("Ping"));
    Seconds(0.08f);
    EXPECT_EQ(waiter->pings, 0);
    Seconds(0.05f);
    EXPECT_EQ(waiter->pings, 1);
    engine::Time::SetTimeScale(0.0f);
    waiter->Invoke("Ping", 0.1f);
    // At time scale 0 this second adds nothing to the delay, yet the invocation stays pending and
    // fires once 0.12 s of scaled time has passed.
    Seconds(1.0f);
    EXPECT_EQ(waiter->pings, 1);
    engine::Time::SetTimeScale(1.0f);
    Seconds(0.12f);
    EXPECT_EQ(waiter->pings, 2);
    waiter->Invoke("Ping", 0.1f);
    waiter->CancelInvoke("Ping");
    Seconds(0.2f);
    EXPECT_EQ(waiter->pings, 2);
}

TEST_F(RoutineTest, SendMessageReachesOperationsByName) {
    engine::SendMessage(waiter->gameObject(), "Ping");
    engine::SendMessage(waiter->gameObject(), "Missing");
    EXPECT_EQ(waiter->pings, 1);
}

}  // namespace
