/*
 * Queues focus reports and, at the frame's start, raises an event for each one that flips the
 * state.
 */
#include "engine/platform/AppFocus.h"

#include "engine/core/Log.h"

namespace engine {

void AppFocus::Report(bool focused) { pending_.push_back(focused); }

void AppFocus::BeginFrame() {
    if (pending_.empty()) return;
    std::vector<bool> changes;
    // The queue is emptied first, so a report made by a handler waits for the next frame.
    changes.swap(pending_);
    for (const bool focused : changes) {
        if (focused == focused_) continue;
        focused_ = focused;
        Log::Info("app: focus {}", focused ? "gained" : "lost");
        onFocusChanged.Raise(focused);
    }
}

void AppFocus::Reset() {
    focused_ = true;
    pending_.clear();
}

}  // namespace engine
