#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace game {

// The back key (Escape; a phone's back button) goes back one step: it closes the services
// card on top, else works the back button of the popup on top, else that of the current
// screen. While a scene loads it does nothing.
class BackKeyHandler : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BackKeyHandler>& t);

    void Update() override;
    void GoBack();
};

}  // namespace game
