#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/screens/InterfacesName.h"

#include <cstdint>
#include <string>

namespace engine {
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// Starts a stage straight after boot (--level N): once the title screen has been announced,
// the stage is loaded through the screen loader as the level select would.
class LevelLauncher : public engine::Component {
public:
    int32_t level = 1;

    static void Reflect(engine::TypeBuilder<LevelLauncher>& t);

    void Start() override;
    void AllWasLoaded(InterfacesName screen);

    // Puts a launcher on the root controller's object when the first scene has loaded.
    static void Install();

private:
    engine::Routine Launch();
    static void OnSceneLoaded(const std::string& scene);
};

}  // namespace game
