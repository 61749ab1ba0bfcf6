/*
 * Checks that focus reports are held until a frame begins and then reach subscribers only where
 * they change the state. The fixture subscribes Hear, which appends each event to the shared heard
 * vector; a test calls Report, then BeginFrame, and compares what was heard. AppFocus keeps static
 * state, so the fixture resets it on both sides of a test.
 */
#include "engine/platform/AppFocus.h"

#include <gtest/gtest.h>

#include <vector>

using engine::AppFocus;

namespace {

std::vector<bool> heard;
void Hear(bool focused) { heard.push_back(focused); }

class AppFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppFocus::Reset();
        heard.clear();
        AppFocus::onFocusChanged.Add(&Hear);
    }
    void TearDown() override {
        AppFocus::onFocusChanged.Remove(&Hear);
        AppFocus::Reset();
    }
};

TEST_F(AppFocusTest, ReportsReachTheGameAtTheFramesStartAndOnlyAsChanges) {
    struct Case {
        const char* what;
        std::vector<bool> reports;
        std::vector<bool> raised;
        bool focusedAfter;
    };
    const Case cases[] = {
        {"nothing reported", {}, {}, true},
        {"focused again is no change", {true}, {}, true},
        {"lost", {false}, {false}, false},
        {"lost twice is one change", {false, false}, {false}, false},
        {"lost and back within a frame: both, in order", {false, true}, {false, true}, true},
    };
    for (const Case& c : cases) {
        // Hear is added once in SetUp, so the later rows rely on Reset leaving subscribers in
        // place.
        AppFocus::Reset();
        heard.clear();
        for (bool r : c.reports) AppFocus::Report(r);
        EXPECT_TRUE(heard.empty()) << c.what << ": raised before the frame";
        AppFocus::BeginFrame();
        EXPECT_EQ(heard, c.raised) << c.what;
        EXPECT_EQ(AppFocus::focused(), c.focusedAfter) << c.what;
        AppFocus::BeginFrame();
        EXPECT_EQ(heard, c.raised) << c.what << ": raised again on the next frame";
    }
}

TEST_F(AppFocusTest, TheStateIsSetWhenSubscribersHearIt) {
    // Starts true so that a probe that is never called fails the test.
    static bool seen = true;
    // The unary plus makes a plain function pointer, so Add and Remove get the same value.
    auto probe = +[](bool) { seen = AppFocus::focused(); };
    AppFocus::onFocusChanged.Add(probe);
    AppFocus::Report(false);
    AppFocus::BeginFrame();
    EXPECT_FALSE(seen);
    AppFocus::onFocusChanged.Remove(probe);
}

}  // namespace
