#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace engine {

// Gives each finger on a touch device its own small pointer id for as long as it is down.
// Ids start above the mouse's pointer 0 and are reused once their finger lifts.
class FingerPointers {
public:
    static constexpr int kFirstId = 1;

    // The id of a finger that landed (the same id if it is already down).
    int Down(int64_t device, int64_t finger);
    // The id of a finger that is down; -1 when it is not.
    int Find(int64_t device, int64_t finger) const;
    // The id of a finger that lifted, now free again; -1 when it was not down.
    int Up(int64_t device, int64_t finger);
    size_t count() const { return ids_.size(); }

private:
    std::map<std::pair<int64_t, int64_t>, int> ids_;
};

}  // namespace engine
