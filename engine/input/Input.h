#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

enum class Key { Space, LeftControl, Up, Down, Left, Right, Escape, Return, Backspace, Tab, LeftShift, F1, Count };

enum class PointerPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};       // pixels from the bottom-left corner
    glm::vec2 deltaPosition{0.0f};  // movement since the last frame
    PointerPhase phase = PointerPhase::Began;
};

// One pointer transition, in the order it happened during the frame (for the UI).
struct PointerEvent {
    enum class Type { Down, Move, Up } type;
    int id;
    glm::vec2 position;
};

// Keyboard and touch-like pointer state of the current frame. Platforms and scenarios inject
// events between frames; BeginFrame turns them into this frame's state.
class Input {
public:
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool anyKeyDown();

    // Touches that are down, plus those lifted during this frame.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<PointerEvent>& pointerEvents();

    static void InjectKey(Key k, bool down);
    static void InjectPointerDown(int id, glm::vec2 position);
    static void InjectPointerMove(int id, glm::vec2 position);
    static void InjectPointerUp(int id);
    static bool IsPointerDown(int id);
    static glm::vec2 PointerPosition(int id);

    static void BeginFrame();
    static void Reset();

    static bool KeyFromName(const std::string& name, Key& out);
};

}  // namespace engine
