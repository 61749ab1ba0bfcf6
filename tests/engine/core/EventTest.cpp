/*
 * Checks the order in which an event calls its subscribers and what happens when they change the
 * list during a raise. Each listener appends its id, operation and value to one shared list, so a
 * test can compare the whole sequence across objects. A raise works on the list as it stood at its
 * start: additions, removals and a clear made inside it count only for raises that begin later.
 */
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

// Shared by all listeners and kept between tests, so SetUp empties it.
std::vector<std::string> calls;

// Being a component lets a listener be destroyed with its object while the event still holds an
// entry for it. The event pointer must be set before an operation that changes the list runs; Make
// does that.
class Listener : public engine::Component {
public:
    std::string id;
    engine::Event<int>* event = nullptr;
    void OnA(int v) { calls.push_back(id + ".A" + std::to_string(v)); }
    void OnB(int v) { calls.push_back(id + ".B" + std::to_string(v)); }
    // Changes the list during a raise.
    void AddAnother(int) {
        calls.push_back(id + ".add");
        event->Add(this, &Listener::OnB);
    }
    void RemoveSelf(int) {
        calls.push_back(id + ".remove");
        event->Remove(this, &Listener::OnA);
    }
    void ClearAll(int) {
        calls.push_back(id + ".clear");
        event->Clear();
    }
    // Raises once more from inside a raise (with v - 1), after adding OnB.
    void RaiseAgain(int v) {
        calls.push_back(id + ".again" + std::to_string(v));
        // Ends the recursion: a raise with 1 leads to one inner raise with 0, which is recorded
        // and goes no deeper.
        if (v <= 0) return;
        event->Add(this, &Listener::OnB);
        event->Raise(v - 1);
    }
};

class EventTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        calls.clear();
    }
    Listener* Make(const std::string& id) {
        auto* l = engine::SceneManager::Instance().CreateObject(id)->AddComponent<Listener>();
        l->id = id;
        l->event = &event;
        return l;
    }
    engine::Event<int> event;
};

TEST_F(EventTest, RaisesInOrderOfAdditionAndDuplicatesTwice) {
    auto* a = Make("a");
    auto* b = Make("b");
    event.Add(a, &Listener::OnA);
    event.Add(b, &Listener::OnA);
    event.Add(a, &Listener::OnA);
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A1", "b.A1", "a.A1"}));
}

TEST_F(EventTest, RemoveTakesTheLatestCopyOfTheSamePair) {
    auto* a = Make("a");
    event.Add(a, &Listener::OnA);
    event.Add(a, &Listener::OnB);
    event.Add(a, &Listener::OnA);
    // The list is A, B, A. Taking the last A leaves A, B, while taking the first would leave B, A
    // and change the calling order.
    event.Remove(a, &Listener::OnA);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A2", "a.B2"}));
    // Another object's pair or another operation is not equal.
    auto* b = Make("b");
    event.Remove(b, &Listener::OnA);
    event.Remove(a, &Listener::AddAnother);
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(EventTest, RaiseUsesTheListAsItStoodWhenItBegan) {
    auto* a = Make("a");
    auto* b = Make("b");
    event.Add(a, &Listener::AddAnother);
    event.Add(b, &Listener::RemoveSelf);
    event.Add(b, &Listener::OnA);
    event.Raise(3);
    // b.OnA was removed during the raise but still runs; a's added OnB does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.add", "b.remove", "b.A3"}));
    calls.clear();
    // The OnB added by the first raise now runs once, though this raise adds another. RemoveSelf
    // finds no OnA left to take out, and that does nothing.
    event.Raise(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.add", "b.remove", "a.B4"}));
}

TEST_F(EventTest, ClearOrARaiseInsideARaiseLeavesTheOuterRaisesList) {
    auto* a = Make("a");
    auto* b = Make("b");
    event.Add(a, &Listener::ClearAll);
    event.Add(b, &Listener::OnA);
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.clear", "b.A1"}));
    EXPECT_TRUE(event.empty());

    calls.clear();
    // The list is empty after the clear, so these two entries are all that the outer raise will
    // call.
    event.Add(a, &Listener::RaiseAgain);
    event.Add(b, &Listener::OnA);
    event.Raise(1);
    // The inner raise sees a's OnB added just before it; the outer one does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.again1", "a.again0", "b.A0", "a.B0", "b.A1"}));
    // Two entries were added above and one by the outer call with 1; the inner call with 0 returns
    // before adding.
    EXPECT_EQ(event.size(), 3u);
}

TEST_F(EventTest, DestroyedSubscribersAreSkippedAndEmptyRaiseDoesNothing) {
    // Nothing has subscribed yet, and raising must simply return.
    event.Raise(0);
    auto* a = Make("a");
    auto* b = Make("b");
    event.Add(a, &Listener::OnA);
    event.Add(b, &Listener::OnA);
    // The listener is destroyed without being removed from the event, so the raise itself has to
    // notice that it is gone.
    engine::Engine::Get().DestroyImmediate(a->gameObject());
    event.Raise(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.A5"}));
}

}  // namespace
