/*
 * Start turns the configured rise into two absolute heights; Update then moves y towards one of
 * them and swaps the target whenever the timer reaches Speed.
 */
#include "game/scene/UpDown.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/scene/Blend.h"

namespace game {

void UpDown::Reflect(engine::TypeBuilder<UpDown>& t) {
    t.Field("Speed", &UpDown::Speed);
    t.Field("ChangeTime", &UpDown::ChangeTime);
    t.Field("_time", &UpDown::_time);
    t.Field("UpOrDown", &UpDown::UpOrDown);
    t.Field("Up_Position", &UpDown::Up_Position);
    t.Field("Down_Position", &UpDown::Down_Position);
}

void UpDown::Start() {
    const float y = transform()->position().y;
    // A rise of 2 on a prop placed at y = 5 gives 7 above and 5 below. This must run once only, as
    // it overwrites the rise it reads.
    Up_Position = y + Up_Position;
    Down_Position = y;
}

void UpDown::Update() {
    const float dt = engine::Time::deltaTime();
    _time += dt;
    glm::vec3 p = transform()->position();
    // No smoothing time: the prop jumps, also in a frame that took no time (0 / 0).
    const float weight = Speed == 0.0f ? 1.0f : dt / Speed;
    p.y = Blend(p.y, UpOrDown ? Up_Position : Down_Position, weight);
    transform()->SetPosition(p);
    // The timer restarts from zero, dropping any overshoot. With Speed at 0 the target swaps on
    // each frame.
    if (_time >= Speed) {
        _time = 0.0f;
        UpOrDown = !UpOrDown;
    }
}

}  // namespace game
