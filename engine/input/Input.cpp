/*
 * Keeps two views of the input in one static State. The Inject calls update the map of live
 * pointers at once and queue every accepted event; BeginFrame then replays the queues into the
 * frame view. GetKeyDown, GetTouch and pointerEvents read that frame view, so their answers hold
 * steady until the next BeginFrame or Reset, while IsPointerDown and PointerPosition answer from
 * the live map and may already be ahead of it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <map>

namespace engine {

namespace {

struct QueuedKey {
    Key key;
    bool down;
};

// began and ended can both be set, when a pointer goes down and up between two BeginFrame calls.
struct Pointer {
    int id;
    glm::vec2 position;
    glm::vec2 lastFramePosition;
    bool began;
    bool ended;
};

struct State {
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    std::array<bool, static_cast<size_t>(Key::Count)> down{};
    std::array<bool, static_cast<size_t>(Key::Count)> up{};
    std::vector<QueuedKey> keyQueue;
    std::vector<PointerEvent> pointerQueue;
    std::vector<PointerEvent> frameEvents;
    std::vector<Pointer> pointers;  // this frame
    std::map<int, glm::vec2> live;  // pointers down as of the last injected event
};

State& S() {
    static State s;
    return s;
}

// The enumerator's value is the array index, so Key::Count has to stay last and is not itself a
// valid key to query.
size_t Idx(Key k) { return static_cast<size_t>(k); }

}  // namespace

bool Input::GetKey(Key k) { return S().held[Idx(k)]; }
bool Input::GetKeyDown(Key k) { return S().down[Idx(k)]; }
bool Input::GetKeyUp(Key k) { return S().up[Idx(k)]; }
bool Input::anyKeyDown() {
    return std::any_of(S().down.begin(), S().down.end(), [](bool b) { return b; });
}

int Input::touchCount() { return static_cast<int>(S().pointers.size()); }

// Takes a position in this frame's list, not a pointer id; an index out of range gives a default
// Touch. The same finger can change index between frames as lifted pointers are erased.
Touch Input::GetTouch(int index) {
    const auto& ps = S().pointers;
    if (index < 0 || index >= static_cast<int>(ps.size())) return {};
    const Pointer& p = ps[static_cast<size_t>(index)];
    Touch t;
    t.id = p.id;
    t.position = p.position;
    // A new pointer reports no movement: down at (10, 10) and moved to (14, 10) in one frame gives
    // position (14, 10) with delta 0.
    t.deltaPosition = p.began ? glm::vec2(0.0f) : p.position - p.lastFramePosition;
    // Ended wins over Began, so a tap within one frame shows only as Ended here; its Down event is
    // still in pointerEvents().
    t.phase = p.ended ? PointerPhase::Ended
              : p.began ? PointerPhase::Began
              : (t.deltaPosition != glm::vec2(0.0f)) ? PointerPhase::Moved
                                                      : PointerPhase::Stationary;
    return t;
}

const std::vector<PointerEvent>& Input::pointerEvents() { return S().frameEvents; }

void Input::InjectKey(Key k, bool down) { S().keyQueue.push_back({k, down}); }

// A repeated down for a live id is dropped, which keeps Down and Up alternating for each id in the
// queue.
void Input::InjectPointerDown(int id, glm::vec2 position) {
    if (S().live.count(id)) return;
    S().live[id] = position;
    S().pointerQueue.push_back({PointerEvent::Type::Down, id, position});
}
void Input::InjectPointerMove(int id, glm::vec2 position) {
    if (!S().live.count(id)) return;
    S().live[id] = position;
    S().pointerQueue.push_back({PointerEvent::Type::Move, id, position});
}
void Input::InjectPointerUp(int id) {
    auto it = S().live.find(id);
    if (it == S().live.end()) return;
    // The lift carries no position of its own, so it reuses the last live one, read before the
    // erase invalidates the iterator.
    S().pointerQueue.push_back({PointerEvent::Type::Up, id, it->second});
    S().live.erase(it);
}
bool Input::IsPointerDown(int id) { return S().live.count(id) > 0; }
glm::vec2 Input::PointerPosition(int id) {
    auto it = S().live.find(id);
    return it == S().live.end() ? glm::vec2(0.0f) : it->second;
}

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    for (const auto& q : s.keyQueue) {
        const size_t i = Idx(q.key);
        // Compared with held, so a repeated press raises no second down. A press and release in
        // one frame sets both down and up and leaves held false.
        if (q.down && !s.held[i]) {
            s.held[i] = true;
            s.down[i] = true;
        } else if (!q.down && s.held[i]) {
            s.held[i] = false;
            s.up[i] = true;
        }
    }
    s.keyQueue.clear();

    // Pointers lifted last frame are gone; the others remember where they were.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.ended; });
    for (auto& p : s.pointers) {
        p.lastFramePosition = p.position;
        p.began = false;
    }
    s.frameEvents = std::move(s.pointerQueue);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    s.pointerQueue.clear();
    for (const auto& e : s.frameEvents) {
        // Skips ended entries: an id lifted and pressed again in one frame has two, and later
        // events belong to the newer one.
        auto it = std::find_if(s.pointers.begin(), s.pointers.end(),
                               [&](const Pointer& p) { return p.id == e.id && !p.ended; });
        switch (e.type) {
            case PointerEvent::Type::Down:
                s.pointers.push_back({e.id, e.position, e.position, true, false});
                break;
            case PointerEvent::Type::Move:
                if (it != s.pointers.end()) it->position = e.position;
                break;
            case PointerEvent::Type::Up:
                if (it != s.pointers.end()) {
                    it->position = e.position;
                    it->ended = true;
                }
                break;
        }
    }
}

// Forgets live pointers and queued events too, so a finger still down needs a new
// InjectPointerDown before its moves count.
void Input::Reset() { S() = State{}; }

// Matches the exact spelling, case included; on an unknown name `out` keeps its value.
bool Input::KeyFromName(const std::string& name, Key& out) {
    static const std::map<std::string, Key> names = {
        {"Space", Key::Space},   {"LeftControl", Key::LeftControl}, {"Up", Key::Up},
        {"Down", Key::Down},     {"Left", Key::Left},               {"Right", Key::Right},
        {"Escape", Key::Escape}, {"Return", Key::Return},           {"Backspace", Key::Backspace},
        {"Tab", Key::Tab},       {"LeftShift", Key::LeftShift},     {"F1", Key::F1}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

}  // namespace engine
