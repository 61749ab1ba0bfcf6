/*
 * Checks that log capture drops its oldest lines beyond a set limit and keeps lines only while it
 * is switched on.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Log;

class LogCaptureTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Capture state is shared by the whole process, so it is turned on again here after a test
        // that stopped it.
        Log::StartCapture();
        Log::ClearCapture();
    }
};

TEST_F(LogCaptureTest, StaysWithinItsLimitKeepingTheNewestLines) {
    Log::StartCapture(3);
    Log::ClearCapture();
    for (int i = 0; i < 10; ++i) Log::Info("line {}", i);
    ASSERT_EQ(Log::Captured().size(), 3u);
    EXPECT_EQ(Log::Captured().front().text, "line 7");
    EXPECT_EQ(Log::Captured().back().text, "line 9");
    EXPECT_FALSE(Log::Contains("line 6"));
}

TEST_F(LogCaptureTest, KeepsNothingUntilAsked) {
    Log::StopCapture();
    Log::ClearCapture();
    Log::Error("not kept");
    EXPECT_TRUE(Log::Captured().empty());
    Log::StartCapture(10);
    Log::Error("kept");
    EXPECT_TRUE(Log::Contains("kept"));
}

}  // namespace
