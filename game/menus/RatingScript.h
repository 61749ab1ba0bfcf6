#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

class UpgradeController;

// The like control of the shop, for a layout that binds its click to RateUs.
class RatingScript : public engine::Component {
public:
    engine::Ref<game::UpgradeController> UpgradeController;

    static void Reflect(engine::TypeBuilder<RatingScript>& t);

    // Opens the social page, grants the selected skin (skin 2) and hides the control.
    void RateUs();
};

}  // namespace game
