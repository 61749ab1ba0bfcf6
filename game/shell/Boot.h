#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

// The smoke scene's root: loads the progress record and logs what it found.
class Boot : public engine::Component {
public:
    int framesSeen = 0;

    static void Reflect(engine::TypeBuilder<Boot>& t);
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
