/*
 * Finds or adds a SaveController on its own object in Awake, has it load before logging the level,
 * skin and money it holds, and from then on counts frames in Update.
 */
#include "game/shell/Boot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/shell/SaveController.h"

namespace game {

void Boot::Reflect(engine::TypeBuilder<Boot>& t) { t.Field("framesSeen", &Boot::framesSeen); }

void Boot::Awake() {
    auto* save = gameObject()->GetComponent<SaveController>();
    if (!save) save = gameObject()->AddComponent<SaveController>();
    save->LoadData();
    engine::Log::Info("Boot: level {}, skin {}, money {}", save->currentLevel, save->currentSkin, save->money);
}

void Boot::Start() { engine::Log::Info("Boot started"); }

void Boot::Update() { ++framesSeen; }

}  // namespace game
