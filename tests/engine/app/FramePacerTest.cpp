/*
 * Checks how much time a frame counts for under fixed and live pacing, and how long a hidden live
 * window waits.
 */
#include "engine/app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using engine::FramePacer;

TEST(FramePacerTest, FixedRunsIgnoreTheClockAndLiveRunsMeasureIt) {
    const FramePacer fixed(true), live(false);
    EXPECT_FLOAT_EQ(fixed.FrameTime(10.5, 10.0), FramePacer::kFixedFrame);
    EXPECT_FLOAT_EQ(fixed.FrameTime(10.0, 10.0), FramePacer::kFixedFrame);
    EXPECT_FLOAT_EQ(live.FrameTime(10.025, 10.0), 0.025f);
    // The gap of 2 s is cut to kMaxFrame, and a clock that runs backwards gives 0, not a negative
    // step.
    EXPECT_FLOAT_EQ(live.FrameTime(12.0, 10.0), FramePacer::kMaxFrame);
    EXPECT_FLOAT_EQ(live.FrameTime(9.0, 10.0), 0.0f);
}

TEST(FramePacerTest, HiddenLiveWindowsWaitAtTheBackgroundRate) {
    const FramePacer fixed(true), live(false);
    EXPECT_FALSE(fixed.InBackground(true));
    EXPECT_FALSE(live.InBackground(false));
    EXPECT_TRUE(live.InBackground(true));
    struct Case {
        double now;
        int targetFps;
        double wait;
    };
    // A frame that began at 1.0: unpaced or fast targets still wait for the background rate.
    const Case cases[] = {{1.0, -1, 0.1}, {1.0, 60, 0.1}, {1.0, 5, 0.2}, {1.04, 30, 0.06}, {1.3, 30, 0.0}};
    // At 1.04, 0.06 is left of the 0.1 interval; a target of 5 stretches the interval to 0.2.
    for (const Case& c : cases)
        EXPECT_NEAR(live.BackgroundWait(1.0, c.now, c.targetFps), c.wait, 1e-9) << c.now << " " << c.targetFps;
}

}  // namespace
