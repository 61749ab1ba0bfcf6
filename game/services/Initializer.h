#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Signs in to the game services and starts the adverts when its object starts.
class Initializer : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Initializer>& t);

    void Start() override;
    void LoginResult(bool success);

    // At the first scene load of a launch, puts one on the root controller's object when the
    // scene carries none.
    static void Install();

private:
    static void OnSceneLoaded(const std::string& scene);
};

}  // namespace game
