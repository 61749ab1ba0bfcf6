#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Keeps the object that carries the advertising set-up across scene loads. A copy made by
// a later visit of its scene removes its own object, so copies do not pile up.
class AdmobControllerScript : public engine::Component {
public:
    static inline engine::Ref<AdmobControllerScript> current;

    static void Reflect(engine::TypeBuilder<AdmobControllerScript>& t);

    void Awake() override;
};

}  // namespace game
