#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// The loading cover: shows a random tip when it is made.
class LoadingInterface : public engine::Component {
public:
    engine::Ref<engine::Text> tipsText;

    static void Reflect(engine::TypeBuilder<LoadingInterface>& t);

    void Awake() override;
};

}  // namespace game
