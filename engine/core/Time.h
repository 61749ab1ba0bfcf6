/*
 * Holds the clock as static state shared by the whole program, read through plain accessors. The
 * friend class Engine has direct access to the private values; other code can change just the time
 * scale and target frame rate, or put everything back with Reset().
 */
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // 50 steps per simulated second; the time scale does not alter it.
    static constexpr float fixedDeltaTime = 0.02f;

    // Inside a fixed step this is the fixed step; otherwise the scaled frame time.
    static float deltaTime();
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float time() { return time_; }
    static float unscaledTime() { return unscaledTime_; }
    static float fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale);
    static int64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static bool inFixedStep() { return inFixedStep_; }

    // Also undoes SetTimeScale() and SetTargetFrameRate(), so set those again afterwards.
    static void Reset();

private:
    friend class Engine;
    static inline float delta_ = 0.0f;
    static inline float unscaledDelta_ = 0.0f;
    static inline float time_ = 0.0f;
    static inline float unscaledTime_ = 0.0f;
    static inline float fixedTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
