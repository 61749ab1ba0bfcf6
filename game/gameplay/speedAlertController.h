#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

// The speed banner: slides in when the hero activates it, stays alertTime seconds, slides
// out and switches itself off. Scaled time throughout, so a paused game holds it.
// Layouts and scenarios name it in lower case.
class speedAlertController : public engine::Component {
public:
    float alertTime = 0.0f;

    static void Reflect(engine::TypeBuilder<speedAlertController>& t);

    void OnEnable() override;

private:
    engine::Routine GoBack();
};

}  // namespace game
