#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// A track object that depends on the finished tutorial: until then it stands `distance`
// further back along x; afterwards it stays and hides its child "Tutorial".
class Behavior11 : public engine::Component {
public:
    float distance = 10.0f;

    static void Reflect(engine::TypeBuilder<Behavior11>& t);

    void Start() override;
};

}  // namespace game
