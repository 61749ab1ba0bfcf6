/*
 * Works out how much time a frame counts for and how long a background frame waits.
 */
#include "engine/app/FramePacer.h"

#include <algorithm>

namespace engine {

float FramePacer::FrameTime(double frameStart, double lastFrameStart) const {
    if (fixed_) return kFixedFrame;
    // The clamp keeps long stalls from reaching the game whole.
    return static_cast<float>(std::clamp(frameStart - lastFrameStart, 0.0, static_cast<double>(kMaxFrame)));
}

double FramePacer::BackgroundWait(double frameStart, double now, int targetFps) const {
    // A target of 0 or less means the background rate.
    const int fps = targetFps > 0 ? std::min(targetFps, kBackgroundFps) : kBackgroundFps;
    return std::max(0.0, frameStart + 1.0 / fps - now);
}

}  // namespace engine
