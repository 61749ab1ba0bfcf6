#pragma once

#include "engine/core/Component.h"

namespace game {

// Keeps its root across scene loads. A root of the same name that already survived wins:
// the newcomer is gone before its other components start.
class PersistentObject : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
