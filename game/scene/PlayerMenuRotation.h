#pragma once

#include "engine/core/Component.h"

namespace game {

// Turns the object about its own vertical axis by the first touch's horizontal movement,
// one degree per pixel.
class PlayerMenuRotation : public engine::Component {
public:
    void Update() override;
};

}  // namespace game
