/*
 * Gives the game one shared slot for its services provider. Provider hands the slot a factory for
 * the desktop implementation, and SetProvider replaces what the slot holds.
 */
#include "game/services/GameServices.h"

#include "game/services/LocalGameServices.h"
#include "game/services/ProviderSlot.h"
#include "game/services/ServicesConfig.h"

namespace game {

namespace {

ProviderSlot<GameServicesProvider>& Slot() {
    // Built at the first call, so use during static initialisation finds it ready.
    static ProviderSlot<GameServicesProvider> slot;
    return slot;
}

}  // namespace

GameServicesProvider& GameServices::Provider() {
    return Slot().Get([](const std::filesystem::path& dir) -> std::unique_ptr<GameServicesProvider> {
        return std::make_unique<LocalGameServices>(dir, ServicesConfig::Current());
    });
}

void GameServices::SetProvider(std::unique_ptr<GameServicesProvider> provider) { Slot().Set(std::move(provider)); }

}  // namespace game
