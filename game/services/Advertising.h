#pragma once

#include "engine/core/Object.h"
#include "game/services/AdsProvider.h"

#include <memory>
#include <string>

namespace game {

// The advertising package as the game calls it.
class Advertising {
public:
    // The provider in use: HouseAds on the desktop unless one was set.
    static AdsProvider& Provider();
    // nullptr goes back to the desktop provider.
    static void SetProvider(std::unique_ptr<AdsProvider> provider);

    static bool IsConsentRecorded() { return Provider().IsConsentRecorded(); }
    // true: the player accepts personalised adverts.
    static void SetConsent(bool personalised) { Provider().SetConsent(personalised); }
    static void Initialize() { Provider().Initialize(); }
    static bool IsInterstitialAvailable() { return Provider().IsInterstitialAvailable(); }
    static void ShowInterstitial(AdsProvider::ClosedCallback closed) { Provider().ShowInterstitial(std::move(closed)); }
    // The receiver's operation gets the advertiser's name, unless the receiver is gone by then.
    template <class T, class Op>
    static void ShowInterstitial(T* receiver, Op op) {
        engine::Ref<T> target = receiver;
        ShowInterstitial([target, op](const std::string& advertiser) {
            if (T* r = target.Get()) (r->*op)(advertiser);
        });
    }
    static bool debug() { return Provider().debug(); }
    static void DebugWrite(const std::string& line) { Provider().DebugWrite(line); }

    // Each death of the hero is a game over for the provider (once, with the registration of
    // the services' components).
    static void ListenForGameOvers();

private:
    static void OnPlayerDeath();
};

}  // namespace game
