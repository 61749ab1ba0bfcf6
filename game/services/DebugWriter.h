#pragma once

#include "engine/core/Object.h"

#include <deque>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

// A package's on-screen debug writer: the last lines, drawn over everything at the bottom
// left while `shown` is on; kept in memory only otherwise.
class DebugWriter {
public:
    static constexpr size_t kLines = 8;

    DebugWriter(std::string objectName, float bottom, bool shown);

    void Write(const std::string& line);
    const std::deque<std::string>& lines() const { return lines_; }
    bool shown() const { return shown_; }

private:
    void Refresh();

    std::string objectName_;
    float bottom_;
    bool shown_;
    std::deque<std::string> lines_;
    engine::Ref<engine::GameObject> view_;
};

}  // namespace game
