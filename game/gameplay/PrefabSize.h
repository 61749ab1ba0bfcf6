#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

// The length of a track piece template. Two consecutive pieces are spaced by the sum of
// both their lengths plus the spawner's gap.
class PrefabSize : public engine::Component {
public:
    int32_t length = 0;

    static void Reflect(engine::TypeBuilder<PrefabSize>& t);
};

}  // namespace game
