/*
 * Keeps the advertising provider behind the static calls in one slot, which builds HouseAds from
 * the services configuration when none was set, and reports player deaths to it.
 */
#include "game/services/Advertising.h"

#include "game/gameplay/PlayerController.h"
#include "game/services/HouseAds.h"
#include "game/services/ProviderSlot.h"
#include "game/services/ServicesConfig.h"

namespace game {

namespace {

ProviderSlot<AdsProvider>& Slot() {
    static ProviderSlot<AdsProvider> slot;
    return slot;
}

}  // namespace

AdsProvider& Advertising::Provider() {
    return Slot().Get([](const std::filesystem::path& dir) -> std::unique_ptr<AdsProvider> {
        const ServicesConfig& config = ServicesConfig::Current();
        return std::make_unique<HouseAds>(dir, config.interstitialEvery, config.adsDebug);
    });
}

void Advertising::SetProvider(std::unique_ptr<AdsProvider> provider) { Slot().Set(std::move(provider)); }

void Advertising::ListenForGameOvers() {
    // Guards against a second subscription, which would report each death to the provider twice.
    static bool listening = false;
    if (listening) return;
    listening = true;
    PlayerController::onPlayerDeath.Add(&Advertising::OnPlayerDeath);
}

void Advertising::OnPlayerDeath() { Provider().GameOver(); }

}  // namespace game
