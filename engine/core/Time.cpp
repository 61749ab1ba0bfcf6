/*
 * Picks the delta for the current kind of step, limits the time scale and restores the starting
 * state.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

float Time::deltaTime() { return inFixedStep_ ? fixedDeltaTime : delta_; }

// Negative values and NaN become 0.
void Time::SetTimeScale(float scale) { timeScale_ = std::max(0.0f, scale); }

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = fixedTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixedStep_ = false;
}

}  // namespace engine
