/*
 * Exposes the tip label to reflection and fills it with a random tip on waking.
 */
#include "game/screens/LoadingInterface.h"

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelsSettings.h"

namespace game {

void LoadingInterface::Reflect(engine::TypeBuilder<LoadingInterface>& t) {
    t.Field("tipsText", &LoadingInterface::tipsText);
}

void LoadingInterface::Awake() {
    const auto& tips = LevelsSettings::tipsOnLoading;
    // Relies on Range leaving out its upper bound: five tips give 0 to 4.
    const int index = engine::Random::Range(0, static_cast<int>(tips.size()));
    if (engine::Text* label = tipsText.Get()) label->text = tips[static_cast<size_t>(index)];
}

}  // namespace game
