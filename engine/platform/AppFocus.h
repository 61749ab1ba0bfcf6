#pragma once

#include "engine/core/Event.h"

#include <vector>

namespace engine {

// Whether the app has the player: its window focused and shown, in the foreground. A phone
// sending it to the background and a desktop window losing focus or being minimised all
// count as lost. Platforms and scenarios report changes between frames; the frame's start
// raises each one that changes the state, in order, so a loss and a return within one frame
// still reach the game.
class AppFocus {
public:
    static bool focused() { return focused_; }
    static void Report(bool focused);
    // The start of a frame: raises onFocusChanged for the changes reported since the last.
    static void BeginFrame();
    // Focused, nothing pending (tests and app start); subscribers stay.
    static void Reset();

    // Carries the new state; raised on the main thread only.
    static inline Event<bool> onFocusChanged;

private:
    static inline bool focused_ = true;
    static inline std::vector<bool> pending_;
};

}  // namespace engine
