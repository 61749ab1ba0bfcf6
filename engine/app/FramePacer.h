#pragma once

namespace engine {

// How long frames last and when the loop waits. Fixed frames (headless, scripted and
// screenshot runs) last 1/60 s each whatever the clock says, so runs repeat exactly; live
// windowed frames last what the clock measured, capped at 1/3 s.
class FramePacer {
public:
    static constexpr float kFixedFrame = 1.0f / 60.0f;
    static constexpr float kMaxFrame = 1.0f / 3.0f;
    // Frames while hidden or in the background: none drawn, at most this many a second.
    static constexpr int kBackgroundFps = 10;

    explicit FramePacer(bool fixedFrames) : fixed_(fixedFrames) {}
    bool fixedFrames() const { return fixed_; }

    float FrameTime(double frameStart, double lastFrameStart) const;
    // A live window that is hidden is in the background; a fixed run never is.
    bool InBackground(bool hidden) const { return hidden && !fixed_; }
    // Seconds to wait after a background frame that began at `frameStart`, keeping to the
    // background rate (or the target rate, when that is lower).
    double BackgroundWait(double frameStart, double now, int targetFps) const;

private:
    bool fixed_;
};

}  // namespace engine
